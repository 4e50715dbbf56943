#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rubble::soundgen {

/// A mono 16-bit PCM WAV file's bytes: the 44-byte RIFF header, then the samples, little-endian.
std::string EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate);

/// Writes `bytes` to a temporary file beside `path` and renames it into place, so `path` is
/// either left as it was or holds the whole file. Throws std::runtime_error on failure.
void WriteFileWhole(const std::filesystem::path& path, const std::string& bytes);

}  // namespace rubble::soundgen
