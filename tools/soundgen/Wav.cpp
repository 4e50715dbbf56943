/*
 * Turns finished samples into the bytes of a WAV file in memory, and separately puts bytes on disk
 * by way of a temporary neighbour. EncodeWav touches no file and WriteFileWhole knows nothing of
 * the format, so nothing on disk changes until the whole sound is encoded.
 */
#include "soundgen/Wav.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace rubble::soundgen {
namespace {

// Shifting gives the same byte order on any host: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate) {
  constexpr std::uint32_t kChannels = 1;
  constexpr std::uint32_t kBytesPerSample = 2;
  const auto dataSize = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  std::string bytes;
  bytes.reserve(44 + dataSize);
  bytes += "RIFF";
  // The RIFF size leaves out its own tag and size field, 8 bytes: 44 - 8 = 36, plus the data.
  PutLittleEndian(bytes, 36 + dataSize, 4);
  bytes += "WAVEfmt ";
  PutLittleEndian(bytes, 16, 4);  // the size of the format chunk
  PutLittleEndian(bytes, 1, 2);   // integer PCM
  PutLittleEndian(bytes, kChannels, 2);
  PutLittleEndian(bytes, rate, 4);
  PutLittleEndian(bytes, rate * kChannels * kBytesPerSample, 4);
  PutLittleEndian(bytes, kChannels * kBytesPerSample, 2);
  PutLittleEndian(bytes, 8 * kBytesPerSample, 2);
  bytes += "data";
  PutLittleEndian(bytes, dataSize, 4);
  // Going through uint16_t keeps the two's-complement bits: -2 becomes 0xFFFE, stored as FE FF.
  for (const std::int16_t sample : samples) PutLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
  return bytes;
}

void WriteFileWhole(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path temporary = path;
  temporary += ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error(temporary.string() + ": cannot be written");
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so an error that shows up only then is still caught by the test
    // below.
    file.close();
    if (!file) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw std::runtime_error(temporary.string() + ": writing failed (disk full?)");
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    // A second error code, so that the removal cannot overwrite the rename's error before it is
    // reported.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw std::runtime_error(path.string() + ": cannot be replaced: " + error.message());
  }
}

}  // namespace rubble::soundgen
