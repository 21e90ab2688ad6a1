// The key decoder: terminal input bytes in, keys out. A push parser that never
// reads anything itself; the caller passes the time, so tests and fuzzers run
// it without a terminal and without sleeping.
//
// It is a byte-at-a-time state machine: a sequence in progress is held as its
// parsed state (a few saturated numbers), never as a growing buffer, so the
// decoder has a fixed size whatever arrives. The keys that come out depend
// only on the bytes, not on how they are split across feed() calls, as long as
// every gap inside a sequence or a paste is shorter than kEscapeWaitMs.
//
// Escape Escape: the first Escape is an Alt prefix when a sequence follows
// (rxvt and PuTTY send Alt+F1 as ESC ESC [ 1 1 ~); two Escapes with nothing
// after them give 27, 27 once the wait is over; any other key after them
// gives 27 and then that key read after a single Escape.
//
// A bracketed paste (CSI 200 ~, the text, CSI 201 ~) is text: its characters
// come out as typed, Enter, Tab and Backspace included, and nothing in it is a
// function key. A sequence inside it is dropped whole, other control bytes
// and an Escape before a character are dropped too (an Escape typed into a
// field would only start a new number), and Escape then a digit is that
// digit. A paste whose end does not come ends when no byte arrives for
// kEscapeWaitMs.
//
// Most sequences mean the same key in every terminal. The few that two
// families send for different keys are read by the family the decoder is
// made for: CSI 2 3 ~ is F11 in xterm but Shift+F1 in rxvt, PuTTY and the
// Linux console; CSI M begins a mouse report (swallowed with its three bytes)
// except in PuTTY's SCO mode, where it is F1, and in st, where it is
// Ctrl+Delete; CSI P is Delete in st and F4 in SCO mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "backends/vt/terminal_traits.h"
#include "console/key.h"
#include "console/key_rules.h"

namespace vx {

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyFamily family = KeyFamily::XTERM) : family_(family) {}

  // The most bytes of one unfinished sequence held undecided; a longer
  // sequence is dropped whole (its remaining bytes are swallowed up to its end).
  static constexpr size_t kPendingLimit = 64;

  // Bytes that arrived at now_ms; appends the keys they complete to out.
  void feed(std::string_view bytes, int64_t now_ms, std::vector<KeyPress>& out);
  // The clock has reached now_ms: settles whatever waited for a timeout (a
  // lone Escape becomes code 27; an incomplete sequence is dropped whole; a
  // paste without its end is over).
  void advance(int64_t now_ms, std::vector<KeyPress>& out);
  // When advance next has something to settle, or -1 if nothing waits.
  int64_t deadline() const;
  // Forgets anything half received, a paste too (the family stays).
  void reset();
  KeyFamily family() const { return family_; }
  // Bytes taken in whose key is not decided yet (never above kPendingLimit).
  size_t pending_bytes() const { return held_; }

 private:
  enum class State : uint8_t {
    GROUND,   // between keys
    ESC,      // ESC
    ESC_ESC,  // ESC ESC: Escape, or the Alt prefix of a sequence
    CSI,      // ESC [ with parameters so far
    LINUX_F,  // ESC [ [ (Linux console F1-F5)
    SS3,      // ESC O with parameters so far
    UTF8,     // the lead byte and some continuation bytes of a character
    MOUSE,    // CSI M, an X10 mouse report: its three bytes to swallow
  };

  void step(uint8_t b, std::vector<KeyPress>& out);
  void ground(uint8_t b, std::vector<KeyPress>& out);
  // False when b cannot go on with the character; it is then read afresh.
  bool utf8_byte(uint8_t b, std::vector<KeyPress>& out);
  void flush_utf8_as_bytes(std::vector<KeyPress>& out);
  void begin_sequence(State s, bool alt);
  void param_byte(uint8_t b);
  void finish_csi(uint8_t final_byte, std::vector<KeyPress>& out);
  void finish_ss3(uint8_t final_byte, std::vector<KeyPress>& out);
  // The keys of one family read from a finished CSI; true if it named one.
  bool finish_sco(uint8_t final_byte, std::vector<KeyPress>& out);
  bool finish_st(uint8_t final_byte, std::vector<KeyPress>& out);
  // Shift adds ten to the function keys (rxvt, PuTTY, the Linux console).
  bool shifts_by_ten() const;
  // The modifiers of a letter-final sequence; nothing when they name no key.
  std::optional<uint8_t> letter_mods() const;
  void settle(std::vector<KeyPress>& out);
  void to_ground();
  // Counts one more byte of the unfinished key against kPendingLimit.
  void take();

  KeyFamily family_;
  State state_ = State::GROUND;
  int64_t last_byte_ms_ = 0;  // when the last byte arrived; the wait runs from it
  size_t held_ = 0;           // bytes of the unfinished key taken in, undecided
  bool overflowed_ = false;   // the sequence outgrew kPendingLimit: drop it

  // Inside a bracketed paste.
  bool in_paste_ = false;

  // The sequence in progress (CSI, SS3, LINUX_F).
  static constexpr int kMaxParams = 2;
  uint32_t params_[kMaxParams] = {};
  int param_count_ = 0;       // parameters started; saturates above kMaxParams
  bool alt_ = false;          // came after ESC ESC
  bool in_subparam_ = false;  // after ':' inside a parameter
  bool private_ = false;      // a private marker (< = > ?): a reply, never a key
  bool intermediate_ = false;

  // The character in progress (UTF8).
  uint8_t utf8_[4] = {};
  int utf8_len_ = 0;
  int utf8_need_ = 0;

  // Bytes of a mouse report still to swallow (MOUSE).
  int mouse_left_ = 0;

  // A CR was the last byte: an LF right after it belongs to the same Enter.
  bool after_cr_ = false;
  int64_t cr_ms_ = 0;
};

}  // namespace vx
