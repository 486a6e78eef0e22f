// Readers for the published known-answer files in tests/data/vectors.
//
// The KAT files are runs of KEY=, PT= and CT= lines under KEYSIZE= headings;
// a KEY or PT given once applies to every CT after it until replaced. The
// intermediate-value file also lists, after each KEY=, the S-box key words and
// the 40 subkeys as hexadecimal words.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/Hex.h"

namespace Twofish::Test {

struct Kat {
  int Bits = 0;                    // from the KEYSIZE heading
  std::vector<std::uint8_t> Key;   // Bits / 8 bytes
  std::array<std::uint8_t, 16> Pt{};
  std::array<std::uint8_t, 16> Ct{};
  int Line = 0;                    // of the CT line, for failure messages
};

struct KeyIntermediates {
  int Bits = 0;
  std::vector<std::uint8_t> Key;
  std::vector<std::uint32_t> SBoxKeys;  // one per word pair, first pair first
  std::vector<std::uint32_t> SubKeys;   // K0..K39
};

inline std::string VectorPath(std::string_view Name) {
  return std::string(TWOFISH_TEST_DATA) + "/vectors/" + std::string(Name);
}

namespace Detail {

inline std::vector<std::string> ReadLines(const std::string& Path) {
  std::ifstream in(Path);
  if (!in) throw std::runtime_error("cannot open test vectors: " + Path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// "KEYSIZE=128" or "[KEYSIZE=128]": the bit count, or 0 for any other line.
inline int KeySizeHeading(std::string_view Line) {
  if (!Line.empty() && Line.front() == '[') Line.remove_prefix(1);
  if (Line.substr(0, 8) != "KEYSIZE=") return 0;
  return std::stoi(std::string(Line.substr(8)));
}

inline bool Field(std::string_view Line, std::string_view Name, std::string_view& Value) {
  if (Line.substr(0, Name.size()) != Name) return false;
  Value = Line.substr(Name.size());
  return true;
}

inline std::array<std::uint8_t, 16> Block(std::string_view Hex) {
  const auto bytes = FromHex(Hex);
  if (bytes.size() != 16) throw std::runtime_error("test block is not 16 bytes");
  std::array<std::uint8_t, 16> b{};
  for (std::size_t i = 0; i < 16; ++i) b[i] = bytes[i];
  return b;
}

// The 8-digit hexadecimal words of a comment line, in order.
inline std::vector<std::uint32_t> HexWords(std::string_view Line) {
  std::vector<std::uint32_t> words;
  std::istringstream in{std::string(Line)};
  for (std::string tok; in >> tok;) {
    if (tok.size() == 8 && tok.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos)
      words.push_back(static_cast<std::uint32_t>(std::stoul(tok, nullptr, 16)));
  }
  return words;
}

}  // namespace Detail

// Every KEY/PT/CT record of a KAT file.
inline std::vector<Kat> LoadKats(const std::string& Path) {
  std::vector<Kat> kats;
  Kat cur;
  bool havePt = false;
  const auto lines = Detail::ReadLines(Path);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    std::string_view v;
    if (const int bits = Detail::KeySizeHeading(line)) {
      cur = Kat{};
      cur.Bits = bits;
      havePt = false;
    } else if (Detail::Field(line, "KEY=", v)) {
      cur.Key = FromHex(v);
    } else if (Detail::Field(line, "PT=", v)) {
      cur.Pt = Detail::Block(v);
      havePt = true;
    } else if (Detail::Field(line, "CT=", v)) {
      if (!havePt || cur.Key.size() * 8 != static_cast<std::size_t>(cur.Bits))
        throw std::runtime_error("incomplete record in " + Path + " at line " + std::to_string(n + 1));
      cur.Ct = Detail::Block(v);
      cur.Line = static_cast<int>(n + 1);
      kats.push_back(cur);
    }
  }
  return kats;
}

// The S-box key words and subkeys listed for each key of the intermediate
// value file.
inline std::vector<KeyIntermediates> LoadIntermediates(const std::string& Path) {
  std::vector<KeyIntermediates> out;
  int bits = 0;
  KeyIntermediates* cur = nullptr;
  bool inSubKeys = false;
  for (const std::string& s : Detail::ReadLines(Path)) {
    const std::string_view line = s;
    std::string_view v;
    if (const int b = Detail::KeySizeHeading(line)) {
      bits = b;
      cur = nullptr;
    } else if (Detail::Field(line, "KEY=", v)) {
      out.push_back(KeyIntermediates{bits, FromHex(v), {}, {}});
      cur = &out.back();
      inSubKeys = false;
    } else if (cur && !line.empty() && line.front() == ';') {
      if (line.find("Subkeys") != std::string_view::npos) {
        inSubKeys = true;
      } else if (line.find("-->") != std::string_view::npos) {
        const auto words = Detail::HexWords(line.substr(line.find("-->")));
        if (words.size() == 1) cur->SBoxKeys.push_back(words[0]);
      } else if (inSubKeys) {
        const auto words = Detail::HexWords(line);
        if (words.size() >= 2) cur->SubKeys.insert(cur->SubKeys.end(), words.begin(), words.begin() + 2);
      }
    } else if (cur && !line.empty()) {
      cur = nullptr;  // the key's listing has ended
    }
  }
  std::erase_if(out, [](const KeyIntermediates& k) { return k.SubKeys.empty(); });
  return out;
}

}  // namespace Twofish::Test
