// The fuzz targets' driver in the ordinary builds, in place of libFuzzer:
// it runs a target's entry on the empty input and then on every file named
// on the command line or found under a folder named there (in name order),
// so that a test replays each target's corpus, crash inputs kept there
// included, with the build's own compiler and sanitizers.
//
//   fuzz-<target>-replay PATH...
//
// Exit status 0 when every input ran, 2 when a path cannot be read; a fault
// found by an input ends the process as it would under libFuzzer, after the
// input's name has been printed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

// Adds the file, or the regular files under the folder in name order, as
// absolute paths (targets may change the working directory); false when the
// path does not exist or a folder cannot be read.
bool CollectInputs(const char *arg, std::vector<std::string> *inputs)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path = fs::absolute(arg, error);
    if (error || !fs::exists(path, error)) {
        std::fprintf(stderr, "replay: %s: no such file or folder\n", arg);
        return false;
    }
    if (!fs::is_directory(path, error)) {
        inputs->push_back(path.string());
        return true;
    }
    std::vector<std::string> found;
    for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error))
            found.push_back(it->path().string());
    }
    if (error) {
        std::fprintf(stderr, "replay: %s: %s\n", arg, error.message().c_str());
        return false;
    }
    std::sort(found.begin(), found.end());
    inputs->insert(inputs->end(), found.begin(), found.end());
    return true;
}

bool ReadInput(const std::string &path, std::vector<uint8_t> *bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; i++) {
        if (!CollectInputs(argv[i], &inputs))
            return 2;
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    static const uint8_t no_bytes[1] = {0};
    std::printf("replay: (empty input)\n");
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(no_bytes, 0);

    for (const std::string &path : inputs) {
        std::vector<uint8_t> bytes;
        if (!ReadInput(path, &bytes)) {
            std::fprintf(stderr, "replay: %s: cannot be read\n", path.c_str());
            return 2;
        }
        // A buffer of exactly the input's size, so that the sanitizers see
        // a read past its end.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
        std::copy(bytes.begin(), bytes.end(), copy.get());
        std::printf("replay: %s (%zu bytes)\n", path.c_str(), bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(copy.get(), bytes.size());
    }
    std::printf("replay: %zu inputs and the empty one ran\n", inputs.size());
    return 0;
}
