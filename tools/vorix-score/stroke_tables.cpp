#include "tools/vorix-score/stroke_tables.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The two named columns of a CSV file with a header line, as numbers.
std::string readColumns(const std::string& path, const char* first, const char* second,
                        std::vector<std::pair<double, double>>& rows) {
  // The path is UTF-8; as a filesystem path it opens through Windows' wide-character calls too.
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())));
  if (!in) {
    return "cannot read '" + path + "': " + std::strerror(errno);
  }
  std::string line;
  std::getline(in, line);
  std::vector<std::string> names;
  std::stringstream header(line);
  for (std::string name; std::getline(header, name, ',');) {
    names.push_back(name);
  }
  auto column = [&](const char* name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) {
        return static_cast<int>(i);
      }
    }
    return -1;
  };
  int a = column(first);
  int b = column(second);
  if (a < 0 || b < 0) {
    return "'" + path + "' has no columns " + first + " and " + second;
  }
  for (int number = 2; std::getline(in, line); ++number) {
    std::vector<double> values;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) {
      values.push_back(std::strtod(field.c_str(), nullptr));
    }
    if (static_cast<int>(values.size()) <= std::max(a, b)) {
      return "'" + path + "' line " + std::to_string(number) + " is short";
    }
    rows.emplace_back(values[static_cast<std::size_t>(a)], values[static_cast<std::size_t>(b)]);
  }
  return {};
}

} // namespace

std::string readStrokeTable(const std::string& path, std::vector<MatchStroke>& strokes) {
  std::vector<std::pair<double, double>> rows;
  std::string problem = readColumns(path, "sample", "strength", rows);
  for (const auto& [sample, strength] : rows) {
    strokes.push_back({static_cast<std::int64_t>(sample), strength});
  }
  return problem;
}

std::string readNoteTable(const std::string& path, std::vector<MatchNote>& notes) {
  std::vector<std::pair<double, double>> rows;
  std::string problem = readColumns(path, "sample", "velocity", rows);
  for (const auto& [sample, velocity] : rows) {
    notes.push_back({static_cast<std::int64_t>(sample), static_cast<int>(velocity)});
  }
  return problem;
}
