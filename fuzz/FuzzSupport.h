#pragma once
// What the fuzz targets share: a scratch folder of their own for the whole process, content
// laid out as the game reads it, and a log that forgets what it is told.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/DebugLog.h"

namespace rubble::fuzz {

/// A folder of this process's own, in memory where the machine has /dev/shm; removed at exit.
const std::filesystem::path& ScratchFolder();

/// Writes `bytes` to `file`, replacing it.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

/// A copy of the game's content folder at `target` made of links, so a fuzzer can add files of
/// its own: the folders named in `writable` are real folders holding links to their entries.
void MirrorContent(const std::filesystem::path& target, std::initializer_list<std::string_view> writable);

/// The input as text.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// A log sink that drops every line, so a long run does not gather them.
class DropLog final : public LogSink {
public:
  void Write(LogChannel, LogLevel, std::string_view) override {}
};

}  // namespace rubble::fuzz
