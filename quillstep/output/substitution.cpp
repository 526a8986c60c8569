#include "quillstep/output/substitution.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "quillstep/output/marker_scanner.h"

namespace quillstep {

namespace {

std::string withHtmlBreaks(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
      out += "<br>";
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

// One name's turn done directly: scan the text as it stands, left to right.
// False, with the text unchanged, when the result would pass the limit.
bool substituteOneName(std::string& text, const std::string& placeholder, const std::string& value,
                       const LeadBytes& lead) {
  std::string out;
  std::size_t copied = 0;
  std::size_t i = 0;
  std::size_t run = 0;  // lead bytes just before i, while walking
  while (i < text.size()) {
    if (run % 2 == 0 && text.compare(i, placeholder.size(), placeholder) == 0) {
      out.append(text, copied, i - copied);
      if (out.size() + value.size() > kMaxExpandedBytes) return false;
      out += value;
      i += placeholder.size();
      copied = i;
      run = 0;  // a placeholder ends in ']', which is no lead byte
      continue;
    }
    run = lead.isLead(static_cast<unsigned char>(text[i])) ? run + 1 : 0;
    ++i;
  }
  if (copied == 0) return true;
  if (out.size() + (text.size() - copied) > kMaxExpandedBytes) return false;
  out.append(text, copied, std::string::npos);
  text.swap(out);
  return true;
}

// The whole substitution over a list of text segments, so that each
// replacement costs only its own size.
//
// Every "[#" of the text starts a segment of its own (a candidate). A
// candidate's token is the text after its "[#" up to the first "#]", found
// before any further "[#"; a placeholder of name k starts at a candidate
// exactly when the token is k, provided k holds no "[#" or "#]" and does not
// end in "[". Candidates are indexed by token, so a name's turn visits only
// its own matches. A replacement can change tokens only near its two ends:
// the candidate just before it, and "[#" pairs formed across the joins.
// Names that break the proviso take their turn on the flattened text.
class Substituter {
 public:
  Substituter(std::string& text, const LeadBytes& lead)
      : m_text(text), m_lead(lead), m_anyLead(lead.any()) {}

  // False when the result would pass the limit.
  bool run(const AnswerMap& answers, bool htmlLineBreaks) {
    for (const auto& [name, entry] : answers) {
      if (!fastName(name)) continue;
      m_ids.emplace(name, static_cast<int>(m_names.size()));
      m_names.push_back(name);
      m_window = std::max(m_window, name.size() + kMarksLength);
    }
    m_byName.resize(m_names.size());
    m_size = m_text.size();
    segment(store(std::move(m_text)));

    for (const auto& [name, entry] : answers) {
      // The answers outlive the run, so a value needing no change is used in place.
      const bool convert = htmlLineBreaks && entry.value.find("\r\n") != std::string::npos;
      const std::string_view value =
          convert ? std::string_view(m_values.emplace_back(withHtmlBreaks(entry.value)))
                  : std::string_view(entry.value);
      auto id = m_ids.find(name);
      if (id != m_ids.end()) {
        if (!fastTurn(id->second, value)) return false;
      } else {
        std::string flat = flatten();
        if (!substituteOneName(flat, "[#" + name + "#]", std::string(value), m_lead)) return false;
        m_size = flat.size();
        segment(store(std::move(flat)));
      }
    }
    m_text = flatten();
    return true;
  }

 private:
  struct Segment {
    std::string_view text;
    int prev = -1;
    int next = -1;
    bool alive = true;
    bool candidate = false;
    bool closedWithin = false;  // its "#]" lies inside its own text
    int token = -1;             // name id the candidate is indexed under
    unsigned stamp = 0;
  };

  static bool fastName(const std::string& name) {
    return name.find(kMarkOpen) == std::string::npos &&
           name.find(kMarkClose) == std::string::npos && (name.empty() || name.back() != '[');
  }

  std::string_view store(std::string s) { return m_arena.emplace_back(std::move(s)); }

  char byteAt(int seg, std::size_t i) const {
    return m_segs[static_cast<std::size_t>(seg)].text[i];
  }
  Segment& at(int seg) { return m_segs[static_cast<std::size_t>(seg)]; }

  int newSegment(std::string_view text) {
    m_segs.push_back(Segment{text});
    return static_cast<int>(m_segs.size() - 1);
  }

  void link(int a, int b) {
    if (a >= 0)
      at(a).next = b;
    else
      m_head = b;
    if (b >= 0) at(b).prev = a;
  }

  // Splits text at each "[#" into segments; returns the first and last.
  std::pair<int, int> split(std::string_view text) {
    int first = -1, last = -1;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t next = nextOpening(text, start + 1);
      int s = newSegment(text.substr(start, next - start));
      at(s).candidate = text.compare(start, kMarkLength, kMarkOpen) == 0;
      if (first < 0)
        first = s;
      else
        link(last, s);
      last = s;
      start = next;
    }
    return {first, last};
  }

  // Position of the first "[#" at or after from, or the end of text.
  static std::size_t nextOpening(std::string_view text, std::size_t from) {
    while (from < text.size()) {
      const void* hit = std::memchr(text.data() + from, '[', text.size() - from);
      if (!hit) break;
      from = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
      if (from + 1 < text.size() && text[from + 1] == '#') return from;
      ++from;
    }
    return text.size();
  }

  void segment(std::string_view text) {
    std::size_t openings = 0;
    for (std::size_t at = nextOpening(text, 0); at < text.size();
         at = nextOpening(text, at + kMarkLength))
      ++openings;
    m_segs.clear();
    // Each replacement adds a few segments; room for them avoids moving the
    // list while it grows.
    m_segs.reserve(3 * openings + 16);
    for (auto& list : m_byName)
      list.clear();
    m_head = -1;
    auto [first, last] = split(text);
    (void)last;
    m_head = first;
    if (first >= 0) at(first).prev = -1;
    for (int s = m_head; s >= 0; s = at(s).next)
      if (at(s).candidate) index(s);
  }

  // Reads the token of a candidate and files it under its name.
  void index(int c) {
    at(c).closedWithin = false;
    int id = -1;
    if (at(c).alive && at(c).candidate) {
      const std::string_view own = at(c).text;
      const std::size_t close =
          own.size() >= kMarksLength ? own.find(kMarkClose, kMarkLength) : std::string_view::npos;
      id = close != std::string_view::npos ? tokenWithin(c, close) : tokenAcross(c);
    }
    if (id != at(c).token && id >= 0) m_byName[static_cast<std::size_t>(id)].push_back(c);
    at(c).token = id;
  }

  // The usual case: the whole token lies in the candidate's own text, which
  // holds no other "[#".
  int tokenWithin(int c, std::size_t close) {
    at(c).closedWithin = true;
    const std::size_t nameLength = close - kMarkLength;
    if (nameLength + kMarksLength > m_window) return -1;
    auto it = m_ids.find(at(c).text.substr(kMarkLength, nameLength));
    return it == m_ids.end() ? -1 : it->second;
  }

  // The token runs on into the segments after the candidate: bytes are read
  // until its "#]", another "[#", or more than the longest placeholder.
  int tokenAcross(int c) const {
    std::string bytes;
    for (int s = c; s >= 0 && bytes.size() <= m_window;
         s = m_segs[static_cast<std::size_t>(s)].next) {
      const std::string_view t = m_segs[static_cast<std::size_t>(s)].text;
      for (std::size_t i = 0; i < t.size() && bytes.size() <= m_window; ++i) {
        bytes += t[i];
        const std::size_t n = bytes.size();
        if (n < kMarksLength) continue;
        const std::string_view last = std::string_view(bytes).substr(n - kMarkLength);
        if (last == kMarkClose) {
          auto it = m_ids.find(std::string_view(bytes).substr(kMarkLength, n - kMarksLength));
          return it == m_ids.end() ? -1 : it->second;
        }
        if (last == kMarkOpen) return -1;  // another "[#" first: no name of the fast kind
      }
    }
    return -1;
  }

  bool startsCharacterAt(int c) const {
    if (!m_anyLead) return true;
    std::size_t run = 0;
    for (int s = m_segs[static_cast<std::size_t>(c)].prev; s >= 0;
         s = m_segs[static_cast<std::size_t>(s)].prev) {
      const std::string_view t = m_segs[static_cast<std::size_t>(s)].text;
      for (std::size_t i = t.size(); i > 0; --i) {
        if (!m_lead.isLead(static_cast<unsigned char>(t[i - 1]))) return run % 2 == 0;
        ++run;
      }
    }
    return run % 2 == 0;
  }

  bool fastTurn(int id, std::string_view value) {
    m_listed.clear();
    m_listed.swap(m_byName[static_cast<std::size_t>(id)]);
    ++m_stamp;
    m_matches.clear();
    for (int c : m_listed) {
      Segment& s = at(c);
      if (!s.alive || !s.candidate || s.token != id || s.stamp == m_stamp) continue;
      s.stamp = m_stamp;
      // Judged on the text as it stood when this name's turn began.
      if (startsCharacterAt(c)) m_matches.push_back(c);
    }
    const std::size_t length = m_names[static_cast<std::size_t>(id)].size() + kMarksLength;
    for (int c : m_matches) {
      // The text and its list of pieces stay within bounds: a value repeated
      // without end (or one made of "[#" pairs, a piece each) would take all
      // the memory there is.
      m_size = m_size - length + value.size();
      if (m_size > kMaxExpandedBytes || m_segs.size() > kMaxPieces) return false;
      replace(c, length, value);
    }
    return true;
  }

  // Replaces `length` bytes from the start of candidate c with value.
  void replace(int c, std::size_t length, std::string_view value) {
    const int before = at(c).prev;
    int after = c;
    while (length > 0 && after >= 0) {
      Segment& s = at(after);
      if (s.text.size() <= length) {
        length -= s.text.size();
        s.alive = false;
        after = s.next;
      } else {
        s.text.remove_prefix(length);
        s.candidate = false;
        s.token = -1;
        length = 0;
      }
    }
    int leftEnd = before;
    if (!value.empty()) {
      auto [first, last] = split(value);
      link(before, first);
      link(last, after);
      leftEnd = last;
      for (int s = first;; s = at(s).next) {
        if (at(s).candidate) index(s);
        if (s == last) break;
      }
    } else {
      link(before, after);
    }
    join(before);
    if (leftEnd != before) join(leftEnd);
    // The nearest candidate before the replacement may now read into it.
    std::size_t distance = 0;
    for (int s = before; s >= 0 && distance <= m_window; s = at(s).prev) {
      if (at(s).candidate) {
        if (!at(s).closedWithin) index(s);
        break;
      }
      distance += at(s).text.size();
    }
  }

  // Restores "every [# starts a segment" at the join after segment x.
  void join(int x) {
    if (x < 0) return;
    const int y = at(x).next;
    const bool hashFollows = y >= 0 && at(y).text.front() == '#';
    const std::string_view t = at(x).text;
    if (t.size() == 1 && t.front() == '[') {
      const bool was = at(x).candidate;
      at(x).candidate = hashFollows;
      if (hashFollows || was) index(x);
      return;
    }
    if (t.back() == '[' && hashFollows) {
      // newSegment may move the segments, so no reference is held across it.
      const int z = newSegment(t.substr(t.size() - 1));
      at(x).text.remove_suffix(1);
      at(z).candidate = true;
      link(z, y);
      link(x, z);
      index(z);
      if (at(x).candidate) index(x);
    }
  }

  std::string flatten() const {
    std::size_t size = 0;
    for (int s = m_head; s >= 0; s = m_segs[static_cast<std::size_t>(s)].next)
      size += m_segs[static_cast<std::size_t>(s)].text.size();
    std::string out;
    out.reserve(size);
    for (int s = m_head; s >= 0; s = m_segs[static_cast<std::size_t>(s)].next)
      out += m_segs[static_cast<std::size_t>(s)].text;
    return out;
  }

  // At most this many pieces of text are kept while replacing.
  static constexpr std::size_t kMaxPieces = 4u << 20;

  std::string& m_text;
  std::size_t m_size = 0;  // the length of the text as it stands
  const LeadBytes& m_lead;
  const bool m_anyLead;
  std::deque<std::string> m_arena;
  std::deque<std::string> m_values;
  std::vector<std::string> m_names;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
  };
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> m_ids;
  std::vector<std::vector<int>> m_byName;
  std::vector<Segment> m_segs;
  int m_head = -1;
  std::size_t m_window = 0;
  unsigned m_stamp = 0;
  std::vector<int> m_listed;
  std::vector<int> m_matches;
};

}  // namespace

bool substituteAnswers(std::string& text, const AnswerMap& answers, bool htmlLineBreaks,
                       const LeadBytes& lead) {
  if (answers.empty() || text.find(kMarkOpen) == std::string::npos) return true;
  if (Substituter(text, lead).run(answers, htmlLineBreaks)) return true;
  text.clear();
  return false;
}

}  // namespace quillstep
