/*
 * Turns one program into a big-endian record and turns program or bank files back into programs,
 * reporting each failure as a text, with an empty text for success. decodePresetFile peeks at the
 * header to learn the kind, then hands a second Reader, again at the start, to readBank or
 * readProgram. A bank's programs are complete records with headers of their own, so readBank calls
 * readProgram for each. Reader does not check bounds while reading: lengths must be tested before
 * words or text are taken. readPresetFile puts disk access and a size limit in front of decoding,
 * and pickPresetProgram selects from the decoded result.
 */
#include "presets/preset_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The first character lands in the highest byte, so the result equals the word that Reader gives
// for the same four bytes: "CcnK" becomes 0x43636E4B. Going through unsigned char keeps a negative
// char from spreading its sign bits over the others.
constexpr std::uint32_t code(const char (&text)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

constexpr std::uint32_t kChunkMagic = code("CcnK");
constexpr std::uint32_t kProgramMagic = code("FxCk");
constexpr std::uint32_t kProgramChunkMagic = code("FPCh");
constexpr std::uint32_t kBankMagic = code("FxBk");
constexpr std::uint32_t kBankChunkMagic = code("FBCh");
constexpr std::int32_t kFormatVersion = 1;

// Seven 32-bit fields open every record: magic, size of the rest, kind, format version, plug-in id,
// plug-in version, and the count of parameters (a program) or of programs (a bank).
constexpr std::size_t kHeaderSize = 7 * 4;
// These bytes lie between the bank's header and its first program record.
constexpr std::size_t kBankReservedSize = 128;

// The whole record, header included: 10 parameters take 28 + 28 + 40 = 96 bytes.
std::size_t programSize(int parameterCount) {
  return kHeaderSize + kPresetNameLength + 4 * static_cast<std::size_t>(parameterCount);
}

void putWord(std::vector<std::uint8_t>& bytes, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes.push_back(static_cast<std::uint8_t>(word >> shift));
  }
}

// A cursor over the file's bytes. word, text and skip advance without a bounds check, so the
// caller must first make sure that the bytes are there. It holds a reference, so the vector must
// outlive it.
class Reader {
public:
  Reader(const std::vector<std::uint8_t>& bytes, std::size_t start) : data(bytes), at(start) {}
  // The first test guards the second: the subtraction is unsigned and would wrap to a huge number
  // if the position were past the end.
  bool has(std::size_t count) const { return at <= data.size() && data.size() - at >= count; }
  std::uint32_t word() {
    std::uint32_t result = 0;
    for (int i = 0; i < 4; ++i) {
      result = result << 8 | data[at++];
    }
    return result;
  }
  std::string text(std::size_t length) {
    const char* start = reinterpret_cast<const char*>(data.data() + at);
    // The position moves by the whole field, while the returned text stops at the first zero byte,
    // or at length when there is none.
    at += length;
    return std::string(start, strnlen(start, length));
  }
  void skip(std::size_t count) { at += count; }
  std::size_t position() const { return at; }

private:
  const std::vector<std::uint8_t>& data;
  std::size_t at;
};

struct Header {
  std::uint32_t kind = 0;
  std::int32_t uniqueId = 0;
  std::int32_t version = 0;
  // Filled from a signed 32-bit word, so a negative count stays negative and can be refused.
  std::int64_t count = 0;
  std::uint64_t size = 0; // the record's own count of its bytes after the size field
};

std::string fourCharacters(std::uint32_t word) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>(word >> shift);
    // Anything outside printable ASCII becomes '?', which keeps the reason readable on one line
    // whatever the bytes are. Where char is signed, bytes from 0x80 up are negative and fail the
    // first test.
    text += c >= 0x20 && c < 0x7f ? c : '?';
  }
  return text;
}

// On success the reader stands 28 bytes further on, just past the header. Only the length and the
// magic are judged here; kind, id, count and size are left to the callers, because their meaning
// depends on the kind of record.
std::string readHeader(Reader& reader, const std::vector<std::uint8_t>& bytes, Header& header) {
  if (!reader.has(kHeaderSize)) {
    return "it is truncated (" + std::to_string(bytes.size()) + " bytes)";
  }
  if (reader.word() != kChunkMagic) {
    return "it is not a VST preset file (no 'CcnK' mark)";
  }
  header.size = reader.word();
  header.kind = reader.word();
  reader.word(); // the format version: 1 or 2, both laid out alike up to the bank's reserved bytes
  header.uniqueId = static_cast<std::int32_t>(reader.word());
  header.version = static_cast<std::int32_t>(reader.word());
  header.count = static_cast<std::int32_t>(reader.word());
  return {};
}

std::string checkIdentity(const Header& header, const PresetIdentity& identity) {
  if (header.uniqueId != identity.uniqueId) {
    return "it belongs to another plug-in (id '" +
           fourCharacters(static_cast<std::uint32_t>(header.uniqueId)) + "', not '" +
           fourCharacters(static_cast<std::uint32_t>(identity.uniqueId)) + "')";
  }
  return {};
}

// The size field counts the bytes after itself.
std::string checkSize(const Header& header, std::uint64_t recordSize) {
  // The magic and the size field itself make up the 8 bytes left out: a 96-byte program record
  // must say 88.
  if (header.size != recordSize - 8) {
    return "it is corrupt (a size field says " + std::to_string(header.size) + " bytes where there are " +
           std::to_string(recordSize - 8) + ")";
  }
  return {};
}

// On success the reader stands just past the record, which is where readBank needs it for the next
// program. On failure the program may be partly filled and is not to be used.
std::string readProgram(Reader& reader, const std::vector<std::uint8_t>& bytes,
                        const PresetIdentity& identity, PresetProgram& program) {
  Header header;
  if (std::string problem = readHeader(reader, bytes, header); !problem.empty()) {
    return problem;
  }
  if (header.kind == kProgramChunkMagic) {
    return "it holds a program as opaque plug-in data, not as parameters";
  }
  if (header.kind != kProgramMagic) {
    return "it holds a record of kind '" + fourCharacters(header.kind) + "' where a program should be";
  }
  if (std::string problem = checkIdentity(header, identity); !problem.empty()) {
    return problem;
  }
  if (header.count != identity.parameterCount) {
    return "its program has " + std::to_string(header.count) + " parameters, not " +
           std::to_string(identity.parameterCount);
  }
  // The header has been consumed already, so only the name and the values must still follow. This
  // one test covers the unchecked text and word reads below.
  std::size_t rest = programSize(identity.parameterCount) - kHeaderSize;
  if (!reader.has(rest)) {
    return "it is truncated (" + std::to_string(bytes.size()) + " bytes)";
  }
  if (std::string problem = checkSize(header, programSize(identity.parameterCount)); !problem.empty()) {
    return problem;
  }
  program.name = reader.text(kPresetNameLength);
  program.values.clear();
  for (int i = 0; i < identity.parameterCount; ++i) {
    // Hosts save what getParameter gives, which is not always within 0..1 (the block count), so
    // only a value that is no number at all marks a damaged file.
    auto value = std::bit_cast<float>(reader.word());
    // Infinities are refused here as well as NaN.
    if (!std::isfinite(value)) {
      return "it is corrupt (parameter " + std::to_string(i) + " holds " + std::to_string(value) + ")";
    }
    program.values.push_back(value);
  }
  return {};
}

std::string readBank(Reader& reader, const std::vector<std::uint8_t>& bytes, const PresetIdentity& identity,
                     PresetFile& file) {
  Header header;
  // The result needs no look: decodePresetFile has already read this same header successfully. The
  // call is repeated to fill the header and move this reader past it.
  readHeader(reader, bytes, header);
  if (std::string problem = checkIdentity(header, identity); !problem.empty()) {
    return problem;
  }
  // Must come before the cast to unsigned below, which would turn a negative count into an
  // enormous one.
  if (header.count < 1) {
    return "its bank holds no programs";
  }
  // Two programs of 10 parameters need 28 + 128 + 2 * 96 = 348 bytes, and the bank's size field
  // must then say 340.
  std::uint64_t expected = kHeaderSize + kBankReservedSize +
                           static_cast<std::uint64_t>(header.count) * programSize(identity.parameterCount);
  // Testing the full length here also bounds the loop by the real file size, so a damaged count
  // cannot make it run on. Surplus bytes are left for decodePresetFile to report.
  if (bytes.size() < expected) {
    return "it is truncated (" + std::to_string(bytes.size()) + " bytes, a bank of " +
           std::to_string(header.count) + " programs needs " + std::to_string(expected) + ")";
  }
  if (std::string problem = checkSize(header, expected); !problem.empty()) {
    return problem;
  }
  // A version 2 bank keeps its current program in the first reserved word; version 1 keeps zeros.
  auto current = static_cast<std::int32_t>(reader.word());
  // An index outside the bank falls back to the first program instead of making the file unusable.
  file.currentProgram = current >= 0 && current < header.count ? current : 0;
  // The word just read was the first 4 of the reserved bytes; 124 remain before the first program.
  reader.skip(kBankReservedSize - 4);
  for (std::int64_t p = 0; p < header.count; ++p) {
    PresetProgram program;
    if (std::string problem = readProgram(reader, bytes, identity, program); !problem.empty()) {
      return "program " + std::to_string(p + 1) + " of the bank: " + problem;
    }
    file.programs.push_back(std::move(program));
  }
  return {};
}

} // namespace

// The result always has the size announced in its header, whatever the lengths of the name and the
// value list, so that checkSize accepts it on reading.
std::vector<std::uint8_t> encodeProgramFile(const PresetProgram& program, const PresetIdentity& identity) {
  std::vector<std::uint8_t> bytes;
  std::size_t size = programSize(identity.parameterCount);
  bytes.reserve(size);
  putWord(bytes, kChunkMagic);
  putWord(bytes, static_cast<std::uint32_t>(size - 8));
  putWord(bytes, kProgramMagic);
  putWord(bytes, kFormatVersion);
  putWord(bytes, static_cast<std::uint32_t>(identity.uniqueId));
  putWord(bytes, static_cast<std::uint32_t>(identity.version));
  putWord(bytes, static_cast<std::uint32_t>(identity.parameterCount));
  std::size_t nameLength = std::min(program.name.size(), kPresetNameLength);
  bytes.insert(bytes.end(), program.name.begin(),
               program.name.begin() + static_cast<std::ptrdiff_t>(nameLength));
  // The size has already grown by nameLength, so this adds just the rest of the field as zeros: 23
  // of them after a 5-character name.
  bytes.resize(bytes.size() + kPresetNameLength - nameLength, 0);
  // parameterCount governs, not the list: missing values are written as 0 and surplus ones are
  // dropped.
  for (int i = 0; i < identity.parameterCount; ++i) {
    float value =
        i < static_cast<int>(program.values.size()) ? program.values[static_cast<std::size_t>(i)] : 0.0f;
    putWord(bytes, std::bit_cast<std::uint32_t>(value));
  }
  return bytes;
}

// The file is cleared at the start and again on failure, so a caller never sees part of a bank.
std::string decodePresetFile(const std::vector<std::uint8_t>& bytes, const PresetIdentity& identity,
                             PresetFile& file) {
  file = PresetFile{};
  Reader peek(bytes, 0);
  Header header;
  if (std::string problem = readHeader(peek, bytes, header); !problem.empty()) {
    return problem;
  }
  Reader reader(bytes, 0);
  std::string problem;
  if (header.kind == kBankMagic) {
    file.bank = true;
    problem = readBank(reader, bytes, identity, file);
  } else if (header.kind == kBankChunkMagic) {
    problem = "it holds a bank as opaque plug-in data, not as parameters";
  } else {
    // Every other kind comes here too; readProgram refuses those that are not programs and names
    // the kind.
    PresetProgram program;
    problem = readProgram(reader, bytes, identity, program);
    file.programs.push_back(std::move(program));
  }
  // The readers stop after the last expected record, so anything left over shows up as a gap
  // between position and length.
  if (problem.empty() && reader.position() != bytes.size()) {
    problem = "it is corrupt (extra bytes after the last program: " +
              std::to_string(bytes.size() - reader.position()) + ")";
  }
  if (!problem.empty()) {
    file = PresetFile{};
  }
  return problem;
}

std::string readPresetFile(const std::string& path, const PresetIdentity& identity, PresetFile& file) {
  // The path is UTF-8; as a filesystem path it opens through Windows' wide-character calls too, so
  // that any name does, not only those of the code page.
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
  if (!in) {
    return "cannot read the preset '" + path + "': " + std::strerror(errno);
  }
  std::vector<std::uint8_t> bytes;
  char buffer[4096];
  // The last, short block makes read fail but leaves gcount above 0, so its bytes are still taken;
  // the next pass gets none and ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    // Tested after each block, so an oversized file is given up soon after the limit instead of
    // being loaded whole.
    if (bytes.size() > kPresetFileLimit) {
      return "the preset '" + path + "' is not a preset: it is larger than " +
             std::to_string(kPresetFileLimit) + " bytes";
    }
  }
  // Reaching the end sets the eof and fail bits but not bad, which stands for a real read error.
  if (in.bad()) {
    return "cannot read the preset '" + path + "'";
  }
  if (std::string problem = decodePresetFile(bytes, identity, file); !problem.empty()) {
    return "the preset '" + path + "' cannot be used: " + problem;
  }
  return {};
}

// Number 0 asks for the file's current program; 3 gives index 2. With no programs every index is
// refused, and on failure the program passed in stays untouched.
std::string pickPresetProgram(const PresetFile& file, int number, PresetProgram& program) {
  int count = static_cast<int>(file.programs.size());
  int index = number == 0 ? file.currentProgram : number - 1;
  if (index < 0 || index >= count) {
    return "the bank holds " + std::to_string(count) + (count == 1 ? " program" : " programs") +
           ", so it has no program " + std::to_string(number);
  }
  program = file.programs[static_cast<std::size_t>(index)];
  return {};
}
