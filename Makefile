# Developer entry points; everything builds through CMake.

CMAKE ?= cmake
CTEST ?= ctest
BUILD ?= build
JOBS ?= $(shell nproc)
WERROR ?= OFF
FUZZ_SECONDS ?= 600
VALGRIND_SWEEP_STRIDE ?= 5

BUILD_ASAN ?= $(BUILD)-asan
BUILD_CLANG ?= $(BUILD)-clang
BUILD_CLANG_ASAN ?= $(BUILD)-clang-asan
BUILD_VALGRIND ?= $(BUILD)-valgrind
BUILD_BENCH ?= $(BUILD)-bench
BUILD_FUZZ ?= $(BUILD)-fuzz
PREFIX ?= /usr/local

# Debian packages the build needs.
DEB_PACKAGES := cmake g++ make binutils libgtest-dev libgmock-dev libbenchmark-dev \
                nlohmann-json3-dev libcli11-dev libedit-dev doxygen python3-jsonschema \
                pkg-config help2man man-db zsh \
                libmicrohttpd-dev chromium chromium-driver python3-selenium

CONFIGURE_FLAGS = -DZEQ_WERROR=$(WERROR)
CTEST_FLAGS = --output-on-failure -j$(JOBS)
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
                UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
FORMAT_DIRS := $(wildcard platform include tree env nodes services module modern tools tests bench fuzz examples)

.DEFAULT_GOAL := build
.PHONY: build deps check check-asan check-clang check-clang-asan check-valgrind run serve install format format-check \
        tidy bench docs fuzz clean

build:
	$(CMAKE) -S . -B $(BUILD) $(CONFIGURE_FLAGS)
	@ln -sfn $(BUILD)/compile_commands.json compile_commands.json
	$(CMAKE) --build $(BUILD) -j$(JOBS)

# Installs missing packages when run as root; otherwise prints the command.
deps:
	@missing=""; \
	for p in $(DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' "$$p" 2>/dev/null | grep -q ' installed$$' || missing="$$missing $$p"; \
	done; \
	if [ -z "$$missing" ]; then echo "All needed packages are installed."; exit 0; fi; \
	echo "Missing packages:$$missing"; \
	if [ "$$(id -u)" -eq 0 ]; then \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	else \
	  echo "Install them with:"; echo "  sudo apt-get install -y$$missing"; exit 1; \
	fi

check: deps
	$(MAKE) --no-print-directory build
	$(CTEST) --test-dir $(BUILD) $(CTEST_FLAGS)

check-asan: deps
	$(CMAKE) -S . -B $(BUILD_ASAN) $(CONFIGURE_FLAGS) -DZEQ_SANITIZE=ON -DZEQ_BENCH=OFF
	$(CMAKE) --build $(BUILD_ASAN) -j$(JOBS)
	$(SANITIZER_ENV) $(CTEST) --test-dir $(BUILD_ASAN) $(CTEST_FLAGS)

check-clang: deps
	CC=clang CXX=clang++ $(CMAKE) -S . -B $(BUILD_CLANG) $(CONFIGURE_FLAGS)
	$(CMAKE) --build $(BUILD_CLANG) -j$(JOBS)
	$(CTEST) --test-dir $(BUILD_CLANG) $(CTEST_FLAGS)

# clang 14 with the sanitizers: one build that is both the clang build and a
# sanitizer run of the whole suite (CI's, to compile once rather than twice).
check-clang-asan: deps
	CC=clang CXX=clang++ $(CMAKE) -S . -B $(BUILD_CLANG_ASAN) $(CONFIGURE_FLAGS) -DZEQ_SANITIZE=ON -DZEQ_BENCH=OFF
	$(CMAKE) --build $(BUILD_CLANG_ASAN) -j$(JOBS)
	$(SANITIZER_ENV) $(CTEST) --test-dir $(BUILD_CLANG_ASAN) $(CTEST_FLAGS)

# Every test case runs under valgrind (used as the test launcher by CTest),
# and so do the children that a test starts. The tests' own nothrow
# operator new stays in force, so that the allocation sweep still counts.
# The sweeps run one fault in VALGRIND_SWEEP_STRIDE there (every one of
# them runs in the other builds). The scale tests (label scale) run in the
# other builds only.
check-valgrind: deps
	@command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install -y valgrind)"; exit 1; }
	$(CMAKE) -S . -B $(BUILD_VALGRIND) $(CONFIGURE_FLAGS) -DZEQ_BENCH=OFF \
	  "-DCMAKE_CROSSCOMPILING_EMULATOR=valgrind;--error-exitcode=1;--leak-check=full;--errors-for-leak-kinds=definite,indirect;--trace-children=yes;--soname-synonyms=somalloc=nouserintercepts"
	$(CMAKE) --build $(BUILD_VALGRIND) -j$(JOBS)
	ZEQ_SWEEP_STRIDE=$(VALGRIND_SWEEP_STRIDE) $(CTEST) --test-dir $(BUILD_VALGRIND) $(CTEST_FLAGS) -LE scale

# Builds the tool and what it links, nothing else (no tests, no benchmarks).
run: deps
	$(CMAKE) -S . -B $(BUILD) $(CONFIGURE_FLAGS)
	$(CMAKE) --build $(BUILD) --target zeqimm_tool -j$(JOBS)
	./$(BUILD)/tools/zeqimm browse

# Installs the libraries, headers, CMake package, zeqimm.pc, the tool, its
# man page, completion and the guides under PREFIX (default /usr/local).
install: deps
	$(MAKE) --no-print-directory build
	$(CMAKE) --install $(BUILD) --prefix "$(PREFIX)"

# The page of `zeqimm serve` on the sample: http://127.0.0.1:$(SERVE_PORT)/
SERVE_PORT ?= 8080
serve: deps
	$(CMAKE) -S . -B $(BUILD) $(CONFIGURE_FLAGS)
	$(CMAKE) --build $(BUILD) --target zeqimm_tool -j$(JOBS)
	./$(BUILD)/tools/zeqimm serve --port $(SERVE_PORT)

format:
	@command -v clang-format >/dev/null || { echo "clang-format is not installed (apt-get install -y clang-format)"; exit 1; }
	@files=$$(find $(FORMAT_DIRS) -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null); \
	if [ -n "$$files" ]; then clang-format -i $$files; echo "Formatted $$(echo "$$files" | wc -l) files."; \
	else echo "No sources to format."; fi

# Fails, listing the differences, when a source has drifted from .clang-format.
format-check:
	@command -v clang-format >/dev/null || { echo "clang-format is not installed (apt-get install -y clang-format)"; exit 1; }
	@files=$$(find $(FORMAT_DIRS) -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null); \
	clang-format --dry-run -Werror $$files && echo "$$(echo "$$files" | wc -l) files follow .clang-format."

# clang-tidy (.clang-tidy) over every source of the build's compilation
# database; any finding fails. TIDY_BASE=REV reads only what changed since REV.
TIDY_BASE ?=
tidy:
	@command -v clang-tidy >/dev/null || { echo "clang-tidy is not installed (apt-get install -y clang-tidy)"; exit 1; }
	$(CMAKE) -S . -B $(BUILD) $(CONFIGURE_FLAGS)
	bash .ci/tidy.sh $(BUILD) $(JOBS) $(TIDY_BASE)

# The API reference of the public headers (build/docs/api/html), warnings as
# errors; also built by `make build` when doxygen is installed.
docs: deps
	$(CMAKE) -S . -B $(BUILD) $(CONFIGURE_FLAGS)
	$(CMAKE) --build $(BUILD) --target docs

bench: deps
	$(CMAKE) -S . -B $(BUILD_BENCH) $(CONFIGURE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DZEQ_BENCH=ON
	$(CMAKE) --build $(BUILD_BENCH) -j$(JOBS)
	bash bench/run.sh $(BUILD_BENCH)

fuzz:
	CC=clang CXX=clang++ $(CMAKE) -S . -B $(BUILD_FUZZ) $(CONFIGURE_FLAGS) -DZEQ_FUZZ=ON -DZEQ_BENCH=OFF
	$(CMAKE) --build $(BUILD_FUZZ) --target fuzz_targets -j$(JOBS)
	bash fuzz/run.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_CLANG) $(BUILD_VALGRIND) $(BUILD_BENCH) $(BUILD_FUZZ)
	rm -f compile_commands.json
