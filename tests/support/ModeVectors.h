// The reader of tests/data/modes/vectors.txt, the table of known answers of
// the modes beyond the component.
//
// One case a line: the mode's name, then NAME=HEX fields (NAME= alone for an
// empty field) and NAME=DECIMAL for numbers, in any order; '#' starts a
// comment line. Which fields a mode has is its tests' business.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Hex.h"

namespace Twofish::Test {

struct ModeVector {
  std::string Mode;
  std::map<std::string, std::string> Fields;
  int Line = 0;

  bool Has(const std::string& Name) const { return Fields.count(Name) != 0; }
  std::vector<std::uint8_t> Bytes(const std::string& Name) const { return FromHex(Text(Name)); }
  std::uint64_t Number(const std::string& Name) const { return std::stoull(Text(Name)); }
  const std::string& Text(const std::string& Name) const {
    const auto i = Fields.find(Name);
    if (i == Fields.end()) throw std::runtime_error("vector line " + std::to_string(Line) + " has no " + Name);
    return i->second;
  }
};

inline std::vector<ModeVector> ReadModeVectors(const std::string& Mode) {
  const std::string path = std::string(TWOFISH_TEST_DATA) + "/modes/vectors.txt";
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open test vectors: " + path);
  std::vector<ModeVector> cases;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    ModeVector v;
    v.Line = number;
    words >> v.Mode;
    if (v.Mode != Mode) continue;
    for (std::string w; words >> w;) {
      const auto eq = w.find('=');
      if (eq == std::string::npos) throw std::runtime_error("vector line " + std::to_string(number) + ": " + w);
      v.Fields[w.substr(0, eq)] = w.substr(eq + 1);
    }
    cases.push_back(std::move(v));
  }
  if (cases.empty()) throw std::runtime_error("no " + Mode + " vectors in " + path);
  return cases;
}

}  // namespace Twofish::Test
