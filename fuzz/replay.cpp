// The replay driver: runs a fuzz target's entry point over files instead of under libFuzzer, so
// that every build compiles each harness against the libraries as they are and ctest runs it over
// its seeds. Each argument is a file, or a folder whose files (and those of its sub-folders) are
// taken in name order; each file is read whole into a buffer of exactly its size (a read past the
// end is one past the allocation, as under libFuzzer) and handed to LLVMFuzzerTestOneInput once.
// LLVMFuzzerInitialize runs first when the target has one.
//
// Exit status 0 when every input ran; 1 when an argument names nothing readable or a folder
// holds no file: a seed folder that went missing fails the run instead of passing it empty. A
// crash or a sanitizer report ends the process as it would end a fuzzing run; the input's name
// is printed before it runs, so the last name printed is the one to look at.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

namespace fs = std::filesystem;

// The files an argument names, in name order; false when it names nothing to read.
bool collect(const fs::path &path, std::vector<fs::path> &files) {
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) {
    files.push_back(path);
    return true;
  }
  if (!fs::is_directory(path, ec))
    return false;
  std::vector<fs::path> found;
  for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec))
      found.push_back(it->path());
  if (ec)
    return false;
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
  return !found.empty();
}

bool readWhole(const fs::path &path, std::unique_ptr<uint8_t[]> &data, size_t &size) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in)
    return false;
  const std::streamoff length = in.tellg();
  if (length < 0)
    return false;
  size = static_cast<size_t>(length);
  // An empty file too gets a pointer of its own, to no byte.
  data.reset(new uint8_t[size]);
  in.seekg(0);
  return size == 0 || bool(in.read(reinterpret_cast<char *>(data.get()), length));
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", argv[0]);
    return 1;
  }
  if (LLVMFuzzerInitialize)
    LLVMFuzzerInitialize(&argc, &argv);
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i)
    if (!collect(argv[i], files)) {
      std::fprintf(stderr, "replay: %s names no file to read\n", argv[i]);
      return 1;
    }
  for (const fs::path &file : files) {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    if (!readWhole(file, data, size)) {
      std::fprintf(stderr, "replay: %s cannot be read\n", file.c_str());
      return 1;
    }
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", file.c_str(), size);
    std::fflush(stderr);
    LLVMFuzzerTestOneInput(data.get(), size);
  }
  std::fprintf(stderr, "replay: %zu inputs ran\n", files.size());
  return 0;
}
