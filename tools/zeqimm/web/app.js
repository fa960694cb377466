// The page of `zeqimm serve`: the tree of the search screens, the decision
// path of a type and the catalog problems, all read from the server's JSON
// API. The tree renders only the rows in view, so that models of 100,000
// types scroll and filter without freezing the page.
'use strict';

(function () {
  const ROW = 22;
  const $ = (id) => document.getElementById(id);
  const state = {
    info: null,        // /api/state
    tree: null,        // /api/tree
    expanded: new Set(),
    filter: '',
    rows: [],
    selected: '',
    diff: null,        // /api/diff, when the server compares catalogs
    treeRequest: 0,
  };

  function element(tag, attributes, children) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes || {})) {
      if (name === 'text') node.textContent = value;
      else if (name === 'class') node.className = value;
      else node.setAttribute(name, value);
    }
    for (const child of children || []) node.append(child);
    return node;
  }

  function svg(tag, attributes, text) {
    const node = document.createElementNS('http://www.w3.org/2000/svg', tag);
    for (const [name, value] of Object.entries(attributes || {})) node.setAttribute(name, value);
    if (text !== undefined) node.textContent = text;
    return node;
  }

  async function getJson(url, options) {
    const response = await fetch(url, options);
    let body = null;
    try { body = await response.json(); } catch (error) { body = { error: 'not JSON' }; }
    if (!response.ok) throw new Error(body && body.error ? body.error : 'HTTP ' + response.status);
    return body;
  }

  function status(text) { $('status').textContent = text || ''; }

  // The screen settings as request parameters, only those that are set.
  function settingsParams(full) {
    const params = new URLSearchParams();
    const text = (id) => $(id).value.trim();
    if (text('provider')) params.set('provider', text('provider'));
    if ($('listing').value === 'filter') params.set('filter', '1');
    if (text('defaultCoreTypes')) params.set('defaultCoreTypes', text('defaultCoreTypes'));
    if ($('noCheck').checked) params.set('noCheck', '1');
    if ($('zorbel').checked) params.set('zorbel', '1');
    if (full) {
      for (const id of ['types', 'modelers', 'coreTypes', 'mask']) {
        if (text(id)) params.set(id, text(id));
      }
    }
    return params;
  }

  function offer(item, bothListings) {
    if (!bothListings) return '[filter]';
    if (item.query && item.filter) return '[query, filter]';
    if (item.query) return '[query only]';
    return '[filter only]';
  }

  // --- the tree -----------------------------------------------------------

  function prepare(tree) {
    for (const environment of tree.environments) {
      for (const type of environment.types) {
        type.search = (type.name + '\n' + type.nls).toLowerCase();
      }
    }
  }

  // The rows in view order: environments, then their (filtered) types, and
  // below an expanded type its attributes and extensions.
  function flatten() {
    const rows = [];
    const tree = state.tree;
    if (!tree) return rows;
    const both = tree.listings.length === 2;
    const needle = state.filter.toLowerCase();
    let shownTypes = 0;
    for (const environment of tree.environments) {
      const envKey = 'e:' + environment.name;
      const types = needle ? environment.types.filter((t) => t.search.includes(needle))
                           : environment.types;
      shownTypes += types.length;
      if (needle && types.length === 0) continue;
      const open = needle || !state.expanded.has(envKey + ':closed');
      rows.push({ kind: 'environment', key: envKey, depth: 0, name: environment.name,
                  nls: environment.nls, open, count: types.length, env: environment });
      if (!open) continue;
      if (!environment.selected) {
        rows.push({ kind: 'note', depth: 1, name: '(the environment cannot be selected)' });
        continue;
      }
      if (environment.types.length === 0) {
        rows.push({ kind: 'note', depth: 1, name: '(no type offered)' });
        continue;
      }
      for (const type of types) {
        const typeKey = envKey + '/t:' + type.name;
        const hasChildren = type.attributes.length + type.extensions.length > 0;
        const typeOpen = state.expanded.has(typeKey);
        rows.push({ kind: 'type', key: typeKey, depth: 1, name: type.name, nls: type.nls,
                    mark: offer(type, both), order: type.orderDependent, open: typeOpen, hasChildren,
                    environment: environment.name, diff: diffOf(environment.name, type.name) });
        if (!typeOpen) continue;
        for (const attribute of type.attributes) {
          rows.push({ kind: 'attribute', depth: 2, name: attribute.name, nls: attribute.nls });
        }
        for (const extension of type.extensions) {
          const extKey = typeKey + '/x:' + extension.name;
          const extOpen = state.expanded.has(extKey);
          const differs = extension.query !== type.query || extension.filter !== type.filter;
          rows.push({ kind: 'extension', key: extKey, depth: 2, name: extension.name,
                      nls: extension.nls, mark: differs || extension.orderDependent ? offer(extension, both) : '',
                      order: extension.orderDependent,
                      open: extOpen, hasChildren: extension.attributes.length > 0 });
          if (!extOpen) continue;
          for (const attribute of extension.attributes) {
            rows.push({ kind: 'attribute', depth: 3, name: attribute.name, nls: attribute.nls });
          }
        }
      }
      // Types that only the other catalogs offer.
      const extra = state.diff ? state.diff.appearing.get(environment.name) || [] : [];
      for (const type of extra) {
        if (needle && !(type.name + '\n' + type.nls).toLowerCase().includes(needle)) continue;
        rows.push({ kind: 'type', key: envKey + '/+:' + type.name, depth: 1, name: type.name,
                    nls: type.nls, mark: '', open: false, hasChildren: false,
                    environment: environment.name, diff: diffOf(environment.name, type.name) });
      }
    }
    $('count').textContent = shownTypes + (shownTypes === 1 ? ' type' : ' types');
    // A filter that matches nothing says so, instead of a blank tree.
    const nomatch = $('nomatch');
    nomatch.hidden = !(needle && rows.length === 0);
    nomatch.textContent = nomatch.hidden ? '' : 'No type matches \u201c' + state.filter +
        '\u201d (by internal or display name).';
    return rows;
  }

  function rowElement(row, index) {
    const node = element('div', { class: 'row', role: 'treeitem', 'data-kind': row.kind,
                                  'data-index': String(index) });
    node.style.top = (index * ROW) + 'px';
    node.style.paddingLeft = (4 + row.depth * 18) + 'px';
    if (row.name) node.dataset.name = row.name;
    if (row.environment) node.dataset.environment = row.environment;
    const expandable = row.kind === 'environment' || row.hasChildren;
    node.append(element('span', { class: 'twist', text: expandable ? (row.open ? '▾' : '▸') : '' }));
    if (row.kind === 'attribute' || row.kind === 'extension') {
      node.append(element('span', { class: 'kind', text: row.kind + ' ' }));
    }
    node.append(element('span', { class: 'name', text: row.name }));
    if (row.nls !== undefined) node.append(element('span', { class: 'nls', text: '"' + row.nls + '"' }));
    if (row.mark) node.append(element('span', { class: 'mark', text: row.mark }));
    // A mark that the order of the checks in a process decides.
    if (row.order) {
      node.append(element('span', { class: 'order', title: 'the first check in a process and the later, cached ones differ',
                                    text: 'order-dependent: ' + row.order.join(', ') }));
    }
    if (row.kind === 'environment') {
      node.append(element('span', { class: 'nls', text: row.count + ' types' }));
    }
    if (row.diff) {
      node.classList.add('diff-' + row.diff.kind);
      node.append(element('span', { class: 'diff', text: row.diff.text }));
    }
    if (row.kind === 'type' && row.name === state.selected) node.classList.add('selected');
    return node;
  }

  // Draws the rows in view (and a few around them) only.
  function draw() {
    // Until the tree is read, the server's first view stays.
    if (!state.tree) return;
    const tree = $('tree');
    const spacer = $('spacer');
    spacer.style.height = (state.rows.length * ROW) + 'px';
    const first = Math.max(0, Math.floor(tree.scrollTop / ROW) - 10);
    const last = Math.min(state.rows.length, first + Math.ceil(tree.clientHeight / ROW) + 20);
    const fragment = document.createDocumentFragment();
    for (let i = first; i < last; ++i) fragment.append(rowElement(state.rows[i], i));
    spacer.replaceChildren(fragment);
  }

  function refresh() {
    const begun = performance.now();
    state.rows = flatten();
    draw();
    window.zeqLastRefreshMs = performance.now() - begun;  // reported by the tests
  }

  function onTreeClick(event) {
    const node = event.target.closest('.row');
    if (!node) return;
    const row = state.rows[Number(node.dataset.index)];
    if (!row) return;
    const onTwist = event.target.classList.contains('twist');
    if (row.kind === 'environment') {
      const closed = row.key + ':closed';
      if (state.expanded.has(closed)) state.expanded.delete(closed); else state.expanded.add(closed);
      refresh();
      return;
    }
    if ((row.kind === 'type' || row.kind === 'extension') && (onTwist || row.kind === 'extension')) {
      if (state.expanded.has(row.key)) state.expanded.delete(row.key); else state.expanded.add(row.key);
      refresh();
      if (row.kind === 'extension') return;
    }
    if (row.kind === 'type' && !onTwist) explain(row.name);
  }

  async function loadTree() {
    const request = ++state.treeRequest;
    // The server's first view shows the tree meanwhile.
    if (!document.querySelector('#spacer .first-view')) status('Reading the tree...');
    try {
      const tree = await getJson('/api/tree?' + settingsParams(true).toString());
      if (request !== state.treeRequest) return;
      prepare(tree);
      state.tree = tree;
      refresh();
      status('');
      // From the start of the navigation, for the tests' report.
      if (window.zeqFirstScreenMs === undefined) window.zeqFirstScreenMs = performance.now();
    } catch (error) {
      if (request !== state.treeRequest) return;
      status(error.message);
    }
  }

  // --- differences of the catalogs given with --catalogs ------------------

  function diffOf(environment, type) {
    if (!state.diff) return null;
    return state.diff.byType.get(environment + '\n' + type) || null;
  }

  // --- why: the decision path and the parent chain ------------------------

  function verdictOf(entry) {
    if (!entry.checked) return { text: 'not consulted', cls: 'unchecked' };
    if (entry.flag === true) return { text: 'queriable (' + entry.result + ')', cls: 'queriable' };
    if (entry.flag === false) return { text: 'not queriable (' + entry.result + ')', cls: 'hidden' };
    return { text: entry.note || entry.result || 'no answer', cls: '' };
  }

  // One box per ancestor, the type's own at the top, arrows to the parent.
  function chainDrawing(chain) {
    const width = Math.max(320, Math.min(560, $('explain').clientWidth - 30));
    const boxHeight = 54;
    const gap = 22;
    const drawing = svg('svg', { width: String(width), height: String(chain.length * (boxHeight + gap)),
                                 role: 'img', 'aria-label': 'parent chain' });
    const defs = svg('defs');
    const marker = svg('marker', { id: 'arrow', viewBox: '0 0 10 10', refX: '9', refY: '5',
                                   markerWidth: '7', markerHeight: '7', orient: 'auto' });
    marker.append(svg('path', { d: 'M0,0 L10,5 L0,10 z', fill: '#9aa7bd' }));
    defs.append(marker);
    drawing.append(defs);
    chain.forEach((entry, index) => {
      const y = index * (boxHeight + gap);
      const verdict = verdictOf(entry);
      const group = svg('g', { class: 'ancestor ' + verdict.cls, 'data-type': entry.type });
      group.append(svg('rect', { class: 'box', x: '1', y: String(y + 1), width: String(width - 2),
                                 height: String(boxHeight), rx: '5' }));
      group.append(svg('text', { x: '10', y: String(y + 18) }, entry.type));
      const catalog = entry.catalog ? entry.catalog + ' in ' + entry.directory +
                                        (entry.key ? ': ' + entry.key : '')
                                    : (entry.checked ? 'no catalog of its own' : '');
      group.append(svg('text', { class: 'small', x: '10', y: String(y + 34) }, catalog));
      group.append(svg('text', { class: 'small', x: '10', y: String(y + 49) }, verdict.text));
      drawing.append(group);
      if (index + 1 < chain.length) {
        drawing.append(svg('line', { x1: '40', y1: String(y + boxHeight + 1), x2: '40',
                                     y2: String(y + boxHeight + gap - 2) }));
      }
    });
    return drawing;
  }

  // The parts of one state's explanation: its answer, what decided, the
  // entries read in order and the steps of the check.
  function explanationParts(answer) {
    const e = answer.explain.types[0];
    const decided = e.answer.decidedBy;
    const flag = e.answer.flag ? 'TRUE' : 'FALSE';
    const answerText = e.answer.answered
      ? e.answer.result + ', ' + flag + ': ' + (e.answer.flag ? 'shown' : 'hidden') + ' for ' + e.listing.use
      : 'none (' + e.answer.result + '): the screen decides from the core type';
    const steps = element('ol', { class: 'steps' });
    for (const step of e.check.steps) {
      const item = element('li', { text: step.text });
      item.style.paddingLeft = (step.depth * 16) + 'px';
      if (decided && decided.kind === 'value' && step.text === 'key "' + decided.key + '" = "' + decided.value + '"') {
        item.classList.add('deciding');
      }
      steps.append(item);
    }
    const entries = element('ol', { class: 'entries' });
    for (const entry of e.answer.path || []) {
      const item = element('li', { class: entry.decided ? 'deciding' : '',
                                   text: entry.text + ': ' + entry.gave + (entry.decided ? '; this decided' : '') });
      for (const note of entry.notes) item.append(element('div', { class: 'note', text: 'note: ' + note.text }));
      entries.append(item);
    }
    for (const note of e.answer.notes || []) entries.append(element('li', { class: 'note', text: 'note: ' + note.text }));
    return {
      e,
      answer: element('p', { class: 'answer ' + (e.answer.answered && e.answer.flag ? 'shown' : 'hidden'), text: 'Answer: ' + answerText }),
      decided: element('div', { class: 'decided', text: 'Decided by: ' + (decided ? decided.text : e.answer.ruleText) }),
      entries,
      steps,
    };
  }

  function offerChanged(type) {
    return !!(state.diff && state.diff.offerChanged.has(type));
  }

  async function explain(type) {
    state.selected = type;
    draw();
    const panel = $('explain');
    panel.replaceChildren(element('h2', { text: 'Why: ' + type }),
                          element('p', { class: 'hint', text: 'Running the check...' }));
    const params = settingsParams(false);
    params.set('type', type);
    const both = offerChanged(type);
    try {
      const answer = await getJson('/api/explain?' + params.toString());
      let changed = null;
      if (both) {
        params.set('state', 'new');
        changed = await getJson('/api/explain?' + params.toString());
      }
      if (state.selected !== type) return;
      const old = explanationParts(answer);
      const e = old.e;
      const listing = e.listing;
      const where = [];
      if (!listing.read) where.push('the listings could not be run');
      if (listing.shownIn.length) where.push('shown in ' + listing.shownIn.join(', '));
      if (listing.hiddenIn.length) where.push('hidden in ' + listing.hiddenIn.join(', '));
      if (listing.notListedIn.length) where.push('not listed in ' + listing.notListedIn.join(', '));
      const chain = element('div', { id: 'chain' }, [element('h2', { text: 'Parent chain' })]);
      if (answer.chain.length > 0) chain.append(chainDrawing(answer.chain));
      else chain.append(element('p', { class: 'hint', text: 'No dictionary type: no parent chain.' }));
      const heading = element('h2', { text: 'Why: ' + type + (e.nls ? '  "' + e.nls + '"' : '') });
      const listingLine = element('p', { text: listing.use + ' listing (root "' + listing.root + '"): ' + (where.join('; ') || 'no environment') });
      if (!changed) {
        old.decided.id = 'decided';
        old.steps.id = 'steps';
        panel.replaceChildren(heading, listingLine, old.answer, old.decided, old.entries, chain,
                              element('h2', { text: 'Decision path' }), old.steps);
        return;
      }
      // Its offer changed with the other catalogs: both states side by side.
      const now = explanationParts(changed);
      const column = (label, parts, cls) => element('div', { class: 'state-column ' + cls }, [
        element('h3', { text: label }), parts.answer, parts.decided, parts.entries,
        element('h4', { text: 'Decision path' }), parts.steps]);
      panel.replaceChildren(heading, listingLine,
                            element('div', { id: 'compare', class: 'side-by-side' }, [
                              column('Old: the model\'s catalogs', old, 'column-old'),
                              column('New: the catalogs compared', now, 'column-new')]),
                            chain);
    } catch (error) {
      if (state.selected !== type) return;
      panel.replaceChildren(element('h2', { text: 'Why: ' + type }),
                            element('p', { class: 'hint', text: error.message }));
    }
  }

  // --- catalog problems ---------------------------------------------------

  // One state's problems, each marked old or new when two states are read.
  function problemItems(report, types, mark) {
    return report.problems.map((problem, index) => {
      const where = problem.file + (problem.line ? ':' + problem.line : '');
      const item = element('li', { 'data-kind': problem.kind, 'data-state': mark || 'old' },
                           [element('div', { class: 'where' }, [
                             ...(mark ? [element('span', { class: 'state state-' + mark, text: mark })] : []),
                             where]),
                            element('div', { text: problem.message })]);
      for (const type of types[index]) {
        const button = element('button', { class: 'link problem-type', type: 'button',
                                           'data-type': type, text: 'why ' + type + '?' });
        button.addEventListener('click', () => explain(type));
        item.append(button);
      }
      return item;
    });
  }

  function summaryOf(report) {
    const count = report.problems.length;
    return count + (count === 1 ? ' problem' : ' problems') + ' in ' + report.catalogs +
      ' catalogs of ' + report.directories + ' directories';
  }

  async function loadProblems() {
    const panel = $('problems');
    try {
      const answer = await getJson('/api/problems');
      const report = answer.checkCatalogs;
      const changed = answer.new;
      const list = element('ul');
      list.append(...problemItems(report, answer.types, changed ? 'old' : ''));
      if (changed) list.append(...problemItems(changed.checkCatalogs, changed.types, 'new'));
      answer.problems = report.problems;
      answer.summary = changed
        ? 'old: ' + summaryOf(report) + '; new: ' + summaryOf(changed.checkCatalogs)
        : summaryOf(report);
      const any = report.problems.length + (changed ? changed.checkCatalogs.problems.length : 0);
      panel.replaceChildren(element('h2', { text: 'Catalog problems' }),
                            any ? list : element('p', { class: 'hint', text: 'None.' }),
                            element('p', { class: 'hint', text: answer.summary }));
    } catch (error) {
      panel.replaceChildren(element('h2', { text: 'Catalog problems' }),
                            element('p', { class: 'hint', text: error.message }));
    }
  }

  function changeText(type) {
    const offer = (o) => (o ? (o.query && o.filter ? 'query, filter' : o.query ? 'query only' : 'filter only') : 'not offered');
    if (type.change === 'appears') return '+ with the other catalogs [' + offer(type.after) + ']: ' + (type.reasonAfter ? type.reasonAfter.text : '');
    if (type.change === 'vanishes') return '- not offered with the other catalogs: ' + (type.reasonAfter ? type.reasonAfter.text : '');
    const parts = [];
    if (JSON.stringify(type.before) !== JSON.stringify(type.after)) parts.push('[' + offer(type.before) + '] -> [' + offer(type.after) + ']');
    if (type.moved) parts.push('moves');
    if ((type.attributes || []).length) parts.push('attributes change');
    if ((type.extensions || []).length) parts.push('extensions change');
    return '~ ' + parts.join(', ');
  }

  async function loadDiff() {
    if (!state.info || !state.info.catalogs || state.info.catalogs.length === 0) return;
    try {
      const answer = await getJson('/api/diff?' + settingsParams(true).toString());
      const byType = new Map();
      const offerChanged = new Set();
      const appearing = new Map();
      for (const environment of answer.environments || []) {
        for (const type of environment.types || []) {
          const kind = type.change === 'appears' ? 'added' : type.change === 'vanishes' ? 'removed' : 'changed';
          byType.set(environment.name + '\n' + type.name, { kind, text: changeText(type) });
          if (JSON.stringify(type.before) !== JSON.stringify(type.after)) offerChanged.add(type.name);
          if (type.change !== 'appears') continue;
          if (!appearing.has(environment.name)) appearing.set(environment.name, []);
          appearing.get(environment.name).push(type);
        }
      }
      state.diff = { byType, appearing, offerChanged, answer };
      $('note').textContent = state.info.note + ' Compared with ' + state.info.catalogs.join(', ') +
        ': ' + answer.differences + (answer.differences === 1 ? ' difference.' : ' differences.');
      refresh();
    } catch (error) {
      status(error.message);
    }
  }

  // --- reload -------------------------------------------------------------

  async function reload() {
    const before = state.info ? state.info.stateId : '';
    status('Reloading...');
    try {
      await getJson('/api/reload', { method: 'POST', headers: { 'X-Zeqimm-Reload': '1' } });
    } catch (error) {
      status(error.message);
      return;
    }
    for (let attempt = 0; attempt < 100; ++attempt) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      try {
        const info = await getJson('/api/state');
        if (info.stateId !== before) {
          location.reload();
          return;
        }
      } catch (error) { /* starting again */ }
    }
    status('The server did not come back.');
  }

  async function start() {
    try {
      state.info = await getJson('/api/state');
    } catch (error) {
      status(error.message);
      return;
    }
    $('model').textContent = state.info.model ? 'Model: ' + state.info.model : 'Model: the sample';
    $('note').textContent = state.info.note;
    // A reload whose new state could not start: this one goes on serving.
    if (state.info.reloadProblem) status('Reload failed: ' + state.info.reloadProblem);
    for (const provider of state.info.providers) {
      $('provider').append(element('option', { value: provider, text: provider }));
    }
    $('tree').addEventListener('scroll', () => requestAnimationFrame(draw));
    $('tree').addEventListener('click', onTreeClick);
    window.addEventListener('resize', draw);
    let timer = 0;
    $('filter').addEventListener('input', () => {
      clearTimeout(timer);
      timer = setTimeout(() => {
        state.filter = $('filter').value.trim();
        $('tree').scrollTop = 0;
        refresh();
      }, 80);
    });
    $('settings').addEventListener('change', () => { loadTree(); loadDiff(); });
    $('settings').addEventListener('submit', (event) => { event.preventDefault(); loadTree(); });
    $('reload').addEventListener('click', reload);
    await loadTree();
    loadProblems();
    loadDiff();
  }

  start();
})();
