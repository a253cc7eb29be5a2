// The order of text keys: the English word sort the program's databases are made for.
//
// Three levels, each consulted only when the ones before it are equal:
//   1. letters folded to lower case and stripped of their diacritics (ß as "ss", æ as
//      "ae", œ as "oe", þ as "th", ĳ as "ij", ø as o, ł as l ...), with hyphens and
//      apostrophes (' ` ’ ‘ ʻ ʼ alike) left out, so "coop" and "co-op" sort together,
//      "Zürich" beside "Zurich" and "Nuku‘alofa" beside "Nukualofa";
//   2. the diacritics: a plain letter before an accented one ("Muller" < "Müller" <
//      "Mullers"), accented forms among themselves by code point;
//   3. the hyphens and apostrophes: the text without them first ("coop" < "co-op").
// Case never counts: "Müller" and "MÜLLER" are the same key. Letters beyond Latin
// Extended-A compare by code point. A byte that is not part of valid UTF-8 is a
// character of its own, after every valid one, compared by its value.
//
// The order is given twice, and the two always agree:
//   - sort_key: a byte string whose plain byte order (memcmp, SQLite's BINARY) is this
//     order, equal exactly for equal keys. The layer stores it beside every indexed text
//     field, so the files need nothing but what every SQLite build has. For texts of
//     plain letters, digits and blanks it is the text in lower case ("Smith" -> "smith").
//   - compare_text: the direct comparison, registered as the collation VELMORAK_TEXT that
//     files of earlier versions name in their schema, until they are converted.
// (ICU's collator cannot make these keys: at the strength that folds case it makes ß
// equal to "ss", and it shifts blanks together with hyphens, so "Newark" would sort
// before "New York"; DESIGN.md says more.)
//
// Both walk a text once (a second time only for hyphens and apostrophes), go byte by
// byte over plain ASCII, and compare_text allocates nothing.

#include "platform/db/sqlite_support.h"
#include "platform/db/text_order.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace velmorak::db::detail {

namespace {

// What one character of U+0000..U+017F contributes: its lower-case form (the identity
// used at levels 2 and 3) and one or two first-level letters.
struct Folding {
    std::uint16_t folded = 0;
    std::uint16_t first = 0;
    std::uint16_t second = 0;  // 0: a single first-level letter
};

constexpr std::uint32_t kTableSize = 0x180;

constexpr std::uint16_t lower_case(std::uint32_t c) {
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint16_t>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<std::uint16_t>(c + 0x20);
    if (c == 0x178) return 0xFF;  // Ÿ
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return static_cast<std::uint16_t>(c);
    // Latin Extended-A: pairs of capital and small letter, the capital on an even code
    // point except from Ĺ to ň and from Ź to ž.
    if (c >= 0x100 && c <= 0x17E) {
        const bool odd_capitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        const bool capital = odd_capitals ? (c % 2 == 1) : (c % 2 == 0);
        return static_cast<std::uint16_t>(capital ? c + 1 : c);
    }
    return static_cast<std::uint16_t>(c);
}

// The plain letters of a lower-case Latin-1 or Latin Extended-A letter; 0 for a
// character that stays itself.
constexpr const char* base_letters(std::uint32_t c) {
    if (c < 0xC0) return nullptr;
    if (c < 0x100) {
        constexpr const char* latin1[64] = {
            "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
            "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "ss",
            "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
            "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "y"};
        return latin1[c - 0xC0];
    }
    struct Range {
        std::uint32_t last;
        const char* letters;
    };
    constexpr Range ranges[] = {
        {0x105, "a"}, {0x10D, "c"}, {0x111, "d"}, {0x11B, "e"}, {0x123, "g"}, {0x127, "h"},
        {0x131, "i"}, {0x133, "ij"}, {0x135, "j"}, {0x138, "k"}, {0x142, "l"}, {0x14B, "n"},
        {0x151, "o"}, {0x153, "oe"}, {0x159, "r"}, {0x161, "s"}, {0x167, "t"}, {0x173, "u"},
        {0x175, "w"}, {0x178, "y"}, {0x17E, "z"}, {0x17F, "s"}};
    for (const Range& r : ranges)
        if (c <= r.last) return r.letters;
    return nullptr;
}

constexpr std::array<Folding, kTableSize> make_foldings() {
    std::array<Folding, kTableSize> table{};
    for (std::uint32_t c = 0; c < kTableSize; ++c) {
        Folding& f = table[c];
        f.folded = lower_case(c);
        const char* letters = base_letters(f.folded);
        if (!letters) {
            f.first = f.folded;
            continue;
        }
        f.first = static_cast<std::uint16_t>(letters[0]);
        f.second = static_cast<std::uint16_t>(letters[1]);
    }
    return table;
}

constexpr std::array<Folding, kTableSize> kFoldings = make_foldings();

// Bytes that are not valid UTF-8 become characters past the last code point.
constexpr std::uint32_t kInvalidByte = 0x110000;

// Hyphens (-, soft hyphen, U+2010, U+2011) and the marks names are written with for an
// apostrophe, which count as one: ' ` ’ ‘ and the letters ʻ ʼ (Hawaiian, Tongan and
// Samoan names write the glottal stop with any of them: "Nuku‘alofa", "Nuku'alofa").
// A change here changes stored keys: raise kKeyRule (key_columns.cpp) and name the new
// characters there, so that files keyed before find their rows again.
constexpr bool ignorable(std::uint32_t c) {
    return c == '-' || c == '\'' || c == '`' || c == 0xAD || c == 0x2BB || c == 0x2BC || c == 0x2010 ||
           c == 0x2011 || c == 0x2018 || c == 0x2019;
}

// The next character of a UTF-8 text (p < end); an invalid sequence gives its first
// byte alone.
inline std::uint32_t decode(const unsigned char*& p, const unsigned char* end) {
    const unsigned char b = *p++;
    if (b < 0x80) return b;
    auto continuation = [&](std::ptrdiff_t i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    if (b >= 0xC2 && b <= 0xDF && continuation(0)) {
        const std::uint32_t c = ((b & 0x1Fu) << 6) | (p[0] & 0x3Fu);
        p += 1;
        return c;
    }
    if (b >= 0xE0 && b <= 0xEF && continuation(0) && continuation(1)) {
        const std::uint32_t c = ((b & 0x0Fu) << 12) | ((p[0] & 0x3Fu) << 6) | (p[1] & 0x3Fu);
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
            p += 2;
            return c;
        }
    } else if (b >= 0xF0 && b <= 0xF4 && continuation(0) && continuation(1) && continuation(2)) {
        const std::uint32_t c =
            ((b & 0x07u) << 18) | ((p[0] & 0x3Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            p += 3;
            return c;
        }
    }
    return kInvalidByte + b;
}

inline std::uint32_t folded(std::uint32_t c) { return c < kTableSize ? kFoldings[c].folded : c; }

// The first-level letters of one text with their second-level weights, hyphens and
// apostrophes skipped.
class Letters {
public:
    Letters(const unsigned char* p, const unsigned char* end) : p_(p), end_(end) {}

    // false at the end of the text.
    bool next(std::uint32_t& letter, std::uint32_t& accent) {
        if (pending_) {
            letter = pending_;
            accent = pending_accent_;
            pending_ = 0;
            return true;
        }
        while (p_ < end_) {
            const std::uint32_t c = decode(p_, end_);
            if (c >= kTableSize) {
                if (ignorable(c)) {
                    skipped_ = true;
                    continue;
                }
                letter = c;
                accent = 0;
                return true;
            }
            const Folding& f = kFoldings[c];
            if (ignorable(c)) {
                skipped_ = true;
                continue;
            }
            letter = f.first;
            accent = f.folded < 0x80 ? 0 : f.folded;
            if (f.second) {
                pending_ = f.second;
                pending_accent_ = accent;
            }
            return true;
        }
        return false;
    }

    bool skipped() const { return skipped_; }

private:
    const unsigned char* p_;
    const unsigned char* end_;
    std::uint32_t pending_ = 0;
    std::uint32_t pending_accent_ = 0;
    bool skipped_ = false;
};

// The third-level weight of a character: hyphens and apostrophes after everything else.
inline std::uint32_t punctuation_weight(std::uint32_t c) {
    const std::uint32_t f = folded(c);
    return ignorable(c) ? 0x200000 + f : f;
}

int sign(std::int64_t d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

int collate(void*, int size_a, const void* a, int size_b, const void* b) {
    return compare_text(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(size_a)),
                        std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(size_b)));
}

}  // namespace

int compare_text(std::string_view a, std::string_view b) {
    // Most keys are plain ASCII: while both texts have letters, digits or spaces, the
    // first difference of their lower-case forms decides. The general walk takes over
    // at the first other character, past the common part.
    std::size_t i = 0;
    for (const std::size_t n = std::min(a.size(), b.size()); i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80 || ignorable(x) || ignorable(y)) break;
        if (x == y) continue;
        const std::uint16_t fx = kFoldings[x].folded, fy = kFoldings[y].folded;
        if (fx != fy) return fx < fy ? -1 : 1;
    }
    a.remove_prefix(i);
    b.remove_prefix(i);
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    Letters la(pa, pa + a.size()), lb(pb, pb + b.size());
    int accents = 0;  // the first difference of the second level
    for (;;) {
        std::uint32_t ca = 0, cb = 0, wa = 0, wb = 0;
        const bool more_a = la.next(ca, wa);
        const bool more_b = lb.next(cb, wb);
        if (!more_a || !more_b) {
            if (more_a != more_b) return more_a ? 1 : -1;
            break;
        }
        if (ca != cb) return ca < cb ? -1 : 1;
        if (accents == 0 && wa != wb) accents = wa < wb ? -1 : 1;
    }
    if (accents != 0) return accents;
    if (!la.skipped() && !lb.skipped()) return 0;
    const auto* ea = pa + a.size();
    const auto* eb = pb + b.size();
    while (pa < ea && pb < eb) {
        const std::uint32_t wa = punctuation_weight(decode(pa, ea));
        const std::uint32_t wb = punctuation_weight(decode(pb, eb));
        if (wa != wb) return sign(static_cast<std::int64_t>(wa) - static_cast<std::int64_t>(wb));
    }
    return (pa < ea) - (pb < eb);
}

namespace {

// One weight of a level in the key. Order-preserving, and no code is a prefix of
// another: 2..0x7F stand for themselves (so plain text stays readable), 0 and 1 are
// escaped as 01 01 and 01 02, up to 0x3FFF take two bytes from 0x80, the rest three
// bytes from 0xC0. The byte 00 never starts a code: it ends a level.
inline void put_weight(std::string& out, std::uint32_t w) {
    if (w >= 2 && w < 0x80) {
        out += static_cast<char>(w);
    } else if (w < 2) {
        out += '\x01';
        out += static_cast<char>(w + 1);
    } else if (w < 0x4000) {
        out += static_cast<char>(0x80 | (w >> 8));
        out += static_cast<char>(w & 0xFF);
    } else {
        out += static_cast<char>(0xC0 | (w >> 16));
        out += static_cast<char>((w >> 8) & 0xFF);
        out += static_cast<char>(w & 0xFF);
    }
}

}  // namespace

// The key is level 1, then 00 and level 2, then 00 and level 3, where level 2 leaves out
// its trailing plain-letter weights and level 3 (the weights of every character) is
// written only for a text with hyphens or apostrophes. What is left out at the end is
// the smallest that could stand there, so a key that ends earlier sorts first exactly
// when the comparison says so.
void append_sort_key(std::string_view text, std::string& out) {
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || ignorable(c)) break;
        put_weight(out, kFoldings[c].folded);
    }
    if (i == text.size()) return;  // plain ASCII: level 1 alone

    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + i;
    const auto* end = reinterpret_cast<const unsigned char*>(text.data()) + text.size();
    Letters letters(p, end);
    std::uint32_t letter = 0, accent = 0;
    // Level 2 up to its last accent; the i letters of the ASCII start are all plain.
    std::size_t accent_count = 0, position = i, last_accent = 0;
    std::string level2;
    while (letters.next(letter, accent)) {
        put_weight(out, letter);
        if (accent != 0) {
            // Plain weights between the previous accent and this one.
            for (std::size_t k = last_accent; k < position; ++k) put_weight(level2, 0);
            put_weight(level2, accent);
            last_accent = position + 1;
            ++accent_count;
        }
        ++position;
    }
    const bool punctuation = letters.skipped();
    if (accent_count == 0 && !punctuation) return;
    out += '\0';
    out += level2;
    if (!punctuation) return;
    out += '\0';
    const auto* q = reinterpret_cast<const unsigned char*>(text.data());
    while (q < end) put_weight(out, punctuation_weight(decode(q, end)));
}

std::string key_letters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    Letters letters(p, p + text.size());
    std::uint32_t letter = 0, accent = 0;
    while (letters.next(letter, accent)) {
        if (letter >= kInvalidByte) {
            out += static_cast<char>(letter - kInvalidByte);  // a byte that is not UTF-8 stays itself
        } else {
            append_utf8(out, letter);
        }
    }
    return out;
}

std::string sort_key(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    append_sort_key(text, out);
    return out;
}

void register_text_collation(sqlite3* db) {
    const int rc = sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, collate, nullptr);
    if (rc != SQLITE_OK) raise_sqlite(db, rc, "text collation");
}

}  // namespace velmorak::db::detail
