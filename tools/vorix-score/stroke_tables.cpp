#include "tools/vorix-score/stroke_tables.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  for (std::string field; std::getline(stream, field, ',');) {
    fields.push_back(field);
  }
  return fields;
}

int columnOf(const std::vector<std::string>& names, const char* name) {
  auto found = std::find(names.begin(), names.end(), name);
  return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

// The rows of a CSV table with a header line that hold `drum` in their drum column (all rows when
// `drum` is empty, or when the table has no drum column and `oneDrum` allows it): the columns `first` and
// `second` as numbers, and `optional` too where the table has it (else it repeats `first`). `others` receives
// the same of the rows of other drums.
struct Row {
  double first = 0.0;
  double second = 0.0;
  double optional = 0.0;
};

std::string readRows(const std::string& path, const char* first, const char* second, const char* optional,
                     const std::string& drum, bool oneDrum, std::vector<Row>& rows,
                     std::vector<Row>* others) {
  // The path is UTF-8; as a filesystem path it opens through Windows' wide-character calls too.
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())));
  if (!in) {
    return "cannot read '" + path + "': " + std::strerror(errno);
  }
  std::string line;
  std::getline(in, line);
  std::vector<std::string> names = fieldsOf(line);
  int a = columnOf(names, first);
  int b = columnOf(names, second);
  if (a < 0 || b < 0) {
    return "'" + path + "' has no columns " + first + " and " + second;
  }
  int c = optional != nullptr ? columnOf(names, optional) : -1;
  int d = drum.empty() ? -1 : columnOf(names, "drum");
  if (!drum.empty() && d < 0 && !oneDrum) {
    return "'" + path + "' has no drum column, so it holds no drum '" + drum + "'";
  }
  bool found = drum.empty() || d < 0;
  for (int number = 2; std::getline(in, line); ++number) {
    std::vector<std::string> fields = fieldsOf(line);
    if (static_cast<int>(fields.size()) <= std::max({a, b, c, d})) {
      return "'" + path + "' line " + std::to_string(number) + " is short";
    }
    auto number_at = [&](int column) {
      return std::strtod(fields[static_cast<std::size_t>(column)].c_str(), nullptr);
    };
    Row row{number_at(a), number_at(b), number_at(c >= 0 ? c : a)};
    bool ours = d < 0 || fields[static_cast<std::size_t>(d)] == drum;
    found = found || ours;
    if (ours) {
      rows.push_back(row);
    } else if (others != nullptr) {
      others->push_back(row);
    }
  }
  if (!found) {
    return "'" + path + "' holds no rows of the drum '" + drum + "'";
  }
  return {};
}

MatchStroke strokeOf(const Row& row) {
  return {static_cast<std::int64_t>(row.first), row.second};
}

// A kit's table lists the drums one after another; matching needs time order.
void sortByTime(std::vector<MatchStroke>& strokes) {
  std::stable_sort(strokes.begin(), strokes.end(),
                   [](const MatchStroke& a, const MatchStroke& b) { return a.sample < b.sample; });
}

} // namespace

std::string readDrumStrokes(const std::string& path, const std::string& drum, DrumStrokes& table) {
  std::vector<Row> rows;
  std::vector<Row> others;
  std::string problem = readRows(path, "sample", "strength", "onset", drum, false, rows, &others);
  for (const Row& row : rows) {
    table.strokes.push_back(strokeOf(row));
    table.onsets.push_back(static_cast<std::int64_t>(row.optional));
  }
  for (const Row& row : others) {
    table.others.push_back(strokeOf(row));
  }
  sortByTime(table.others);
  return problem;
}

std::string readDrumNotes(const std::string& path, const std::string& drum, std::vector<MatchNote>& notes) {
  std::vector<Row> rows;
  std::string problem = readRows(path, "sample", "velocity", nullptr, drum, true, rows, nullptr);
  for (const Row& row : rows) {
    notes.push_back({static_cast<std::int64_t>(row.first), static_cast<int>(row.second)});
  }
  return problem;
}

std::string readStrokeTable(const std::string& path, std::vector<MatchStroke>& strokes) {
  DrumStrokes table;
  std::string problem = readDrumStrokes(path, {}, table);
  strokes = std::move(table.strokes);
  return problem;
}

std::string readNoteTable(const std::string& path, std::vector<MatchNote>& notes) {
  return readDrumNotes(path, {}, notes);
}
