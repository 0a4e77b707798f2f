// Finding the resource directory beside the executable and reading files from it whole,
// byte for byte, whatever the bytes are.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "resources/Resources.h"
#include "tests/support/ResourceFile.h"

namespace {

namespace fs = std::filesystem;

// Restores the working directory after a test has moved it.
class WorkingDirectory {
public:
    WorkingDirectory() : saved(fs::current_path()) {}
    ~WorkingDirectory() { fs::current_path(saved); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    const fs::path saved;
};

TEST(ResourceDirectory, IsTheAssetsFolderBesideTheExecutable) {
    const std::string directory = resourceDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '/');
    EXPECT_NE(directory.substr(0, directory.size() - 1).back(), '/') << directory;
    const fs::path beside = fs::read_symlink("/proc/self/exe").parent_path() / "assets";
    EXPECT_TRUE(fs::equivalent(directory, beside)) << directory << " vs " << beside;
    EXPECT_TRUE(fs::exists(directory + "default.vert"));
}

TEST(ResourceDirectory, DoesNotDependOnTheWorkingDirectory) {
    const std::string before = resourceDirectory();
    const WorkingDirectory restore;
    fs::current_path(fs::temp_directory_path());
    EXPECT_EQ(resourceDirectory(), before);
    const std::unique_ptr<char[]> text(readResourceFile("default.vert"));
    EXPECT_NE(text, nullptr);
}

TEST(ReadResourceFile, MissingFileGivesNull) {
    const std::string name = ResourceFile::nameFor("absent");
    ASSERT_FALSE(fs::exists(resourceDirectory() + name));
    EXPECT_EQ(readResourceFile(name), nullptr);
}

std::string everyByteValue(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) % 256);
    return bytes;
}

TEST(ReadResourceFile, GivesEveryByteThenOneZero) {
    struct Case {
        const char* tag;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", std::string()},
        {"text", "void main() {}\n"},
        {"crlf", "line one\r\nline two\r\n\r\n"},
        {"lone-cr", "a\rb\r"},
        {"inner-zero", std::string("ab\0cd\0", 6)},
        {"leading-zero", std::string("\0tail", 5)},
        {"ctrl-z", "before\x1a" "after"},
        // Larger than any stream buffer, with every byte value in it.
        {"large", everyByteValue(200000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const ResourceFile file(c.tag, c.bytes);
        const std::unique_ptr<char[]> text(readResourceFile(file.name));
        ASSERT_NE(text, nullptr);
        // Only size + 1 chars are ours to read; the sanitizer catches a shorter array.
        EXPECT_EQ(std::string(text.get(), c.bytes.size()), c.bytes);
        EXPECT_EQ(text[c.bytes.size()], '\0');
    }
}

}  // namespace
