// The test command's fuzzing: a fuzz target's entry run over its seed and regression inputs,
// then over a fixed number of inputs mutated from them by a seeded generator. Coverage plays no
// part in choosing them, so one commit always gets one verdict; the open-ended, coverage-guided
// search is libFuzzer's (scripts/fuzz without --check).
//
//   <target>_replay [--runs N] [--seed S] [--crash FILE] FOLDER...
//
// Before each input is tried it is kept in memory; when a sanitizer stops the process, the
// death callback writes it to the --crash file, so that it can join the regression inputs.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <sanitizer/common_interface_defs.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

using Input = std::vector<std::uint8_t>;

constexpr std::size_t MAX_INPUT_BYTES = 8192;

// Texts that readers of numbers, lengths and records get wrong most often.
constexpr std::array<std::string_view, 14> INTERESTING_TEXTS = {
    "-555555555555555555555555555555555558",
    "4294967296",
    "-2147483649",
    "9223372036854775808",
    "18446744073709551616",
    "1e308",
    "-1e308",
    "0.0000000001",
    "-1",
    "0",
    "NaN",
    "null",
    "\"\"",
    "[]",
};
constexpr std::array<std::uint8_t, 8> INTERESTING_BYTES = {0x00, 0x01, 0x7f, 0x80, 0xff, '"', '{', '\\'};

const Input* current = nullptr;
std::string crashFile;

void writeCurrent() {
    if (!current || crashFile.empty())
        return;
    if (std::FILE* file = std::fopen(crashFile.c_str(), "wb")) {
        std::fwrite(current->data(), 1, current->size(), file);
        std::fclose(file);
    }
}

void run(const Input& input) {
    current = &input;
    LLVMFuzzerTestOneInput(input.data(), input.size());
    current = nullptr;
}

std::vector<std::filesystem::path> inputFiles(const std::vector<std::string>& folders) {
    std::vector<std::filesystem::path> files;
    for (const std::string& folder : folders) {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
            if (it->is_regular_file())
                files.push_back(it->path());
    }
    // Directory order differs between file systems; the names do not.
    std::sort(files.begin(), files.end());
    return files;
}

Input readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Input(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : random(seed) {}

    Input Next(const std::vector<Input>& seeds) {
        Input input = seeds.empty() ? Input{} : seeds[below(seeds.size())];
        const std::size_t steps = 1 + below(4);
        for (std::size_t i = 0; i < steps; ++i)
            mutate(input, seeds);
        if (input.size() > MAX_INPUT_BYTES)
            input.resize(MAX_INPUT_BYTES);
        return input;
    }

private:
    std::size_t below(std::size_t bound) { return bound == 0 ? 0 : random() % bound; }

    void mutate(Input& input, const std::vector<Input>& seeds) {
        switch (below(8)) {
        case 0: // flip a bit
            if (!input.empty())
                input[below(input.size())] ^= static_cast<std::uint8_t>(1u << below(8));
            break;
        case 1: // an interesting byte
            if (!input.empty())
                input[below(input.size())] = INTERESTING_BYTES[below(INTERESTING_BYTES.size())];
            break;
        case 2: { // random bytes inserted
            const std::size_t at = below(input.size() + 1);
            const std::size_t count = 1 + below(8);
            for (std::size_t i = 0; i < count; ++i)
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random()));
            break;
        }
        case 3: // a range erased
            if (!input.empty()) {
                const std::size_t at = below(input.size());
                const std::size_t count = 1 + below(std::min<std::size_t>(16, input.size() - at));
                input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                            input.begin() + static_cast<std::ptrdiff_t>(at + count));
            }
            break;
        case 4: // a range repeated
            if (!input.empty()) {
                const std::size_t at = below(input.size());
                const std::size_t count = 1 + below(std::min<std::size_t>(64, input.size() - at));
                const Input part(input.begin() + static_cast<std::ptrdiff_t>(at),
                                 input.begin() + static_cast<std::ptrdiff_t>(at + count));
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), part.begin(), part.end());
            }
            break;
        case 5: // cut short
            if (!input.empty())
                input.resize(below(input.size()));
            break;
        case 6: { // a part of another input spliced in
            if (seeds.empty())
                break;
            const Input& other = seeds[below(seeds.size())];
            if (other.empty())
                break;
            const std::size_t from = below(other.size());
            const std::size_t count = 1 + below(other.size() - from);
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(below(input.size() + 1)),
                         other.begin() + static_cast<std::ptrdiff_t>(from),
                         other.begin() + static_cast<std::ptrdiff_t>(from + count));
            break;
        }
        default: { // a number (or the run of digits at a random place) replaced by an interesting text
            const std::string_view text = INTERESTING_TEXTS[below(INTERESTING_TEXTS.size())];
            std::size_t at = below(input.size() + 1);
            std::size_t end = at;
            while (end < input.size() && (std::isdigit(input[end]) || input[end] == '-' || input[end] == '.'))
                ++end;
            input.erase(input.begin() + static_cast<std::ptrdiff_t>(at), input.begin() + static_cast<std::ptrdiff_t>(end));
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), text.begin(), text.end());
            break;
        }
        }
    }

    std::mt19937_64 random;
};

} // namespace

int main(int argc, char** argv) {
    long runs = 0;
    std::uint64_t seed = 1;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--crash" && i + 1 < argc)
            crashFile = argv[++i];
        else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "usage: %s [--runs N] [--seed S] [--crash FILE] FOLDER...\n", argv[0]);
            return 2;
        } else
            folders.emplace_back(arg);
    }
    __sanitizer_set_death_callback(writeCurrent);
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    std::vector<Input> seeds;
    for (const std::filesystem::path& file : inputFiles(folders)) {
        seeds.push_back(readFile(file));
        run(seeds.back());
    }
    std::printf("replay: %zu inputs of the tree\n", seeds.size());
    Mutator mutator(seed);
    for (long i = 0; i < runs; ++i) {
        const Input input = mutator.Next(seeds);
        run(input);
    }
    std::printf("replay: %ld mutated inputs from seed %llu, no crash\n", runs, static_cast<unsigned long long>(seed));
    return 0;
}
