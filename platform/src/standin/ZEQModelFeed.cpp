/*
 * Skip follows strings, escapes and comments with a small state machine, and AtEnd drops the rest
 * of a run once kKept bytes of it were handed. AtEnd can move the cursor, so it must come before
 * each Peek, as the iterator's comparison does.
 */
#include "standin/ZEQModelFeed.h"

bool ZEQModelFeed::Skippable(char iByte) const {
  switch (_State) {
    case State::Normal:
      return iByte == ' ' || iByte == '\t' || iByte == '\n' || iByte == '\r';
    case State::LineComment:
      return iByte != '\n' && iByte != '\r' && iByte != '\0';
    case State::BlockComment:
      return iByte != '*' && iByte != '\0';
    default:
      return false;
  }
}

bool ZEQModelFeed::AtEnd() {
  // The bytes dropped here are not counted in _Handed, and they leave _State as it is because none
  // of them could change it.
  if (_Run >= kKept) {
    // Past the kept part of a run: the rest of it changes nothing.
    while (!_Cursor.AtEnd() && Skippable(_Cursor.Peek())) _Cursor.Skip();
  }
  return _Cursor.AtEnd();
}

void ZEQModelFeed::Skip() {
  char byte = _Cursor.Peek();
  _Run = Skippable(byte) ? _Run + 1 : 0;
  _BeforeLast = _Last;
  _Last = _Cursor.Offset();
  ++_Handed;
  _Cursor.Skip();
  switch (_State) {
    case State::Normal:
      if (byte == '"') _State = State::String;
      if (byte == '/') _State = State::Slash;
      break;
    case State::Slash:
      _State = byte == '/'   ? State::LineComment
               : byte == '*' ? State::BlockComment
               : byte == '"' ? State::String
                             : State::Normal;
      break;
    case State::String:
      if (byte == '"') _State = State::Normal;
      if (byte == '\\') _State = State::Escape;
      break;
    case State::Escape:
      _State = State::String;
      break;
    case State::LineComment:
      if (!Skippable(byte)) _State = State::Normal;
      break;
    case State::BlockComment:
      if (byte == '*') _State = State::BlockStar;
      break;
    case State::BlockStar:
      _State = byte == '/' ? State::Normal : byte == '*' ? State::BlockStar : State::BlockComment;
      break;
  }
  if (_State != State::Normal && _State != State::LineComment && _State != State::BlockComment) {
    _Run = 0;
  }
}

std::size_t ZEQModelFeed::SourceOffset(std::size_t iIndex) const {
  // With 10 bytes handed, index 9 gives _Last, 8 gives _BeforeLast and 10 the cursor. An older
  // index would also give _BeforeLast, so callers must not ask for one.
  if (iIndex >= _Handed) return _Cursor.Offset();
  return iIndex + 1 == _Handed ? _Last : _BeforeLast;
}
