#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screens/home/TrieNode.h"

// The blocked-word filter of the nickname editor: every blocked word found in a text becomes the
// marker MARKER. Only word characters (digits, ASCII letters, U+2E80..U+9FFF) take part in a
// match; other characters inside a match are swallowed with it. The first word end reached wins.
// Texts are UTF-8. Made by the editor each time it opens.
class Trie {
public:
    static constexpr const char* MARKER = "敏感词";

    static bool IsWordCharacter(char32_t character);

    void AddWords(const std::vector<std::string>& words);
    void AddWord(std::string_view word);
    std::string Filter(std::string_view text) const;

private:
    TrieNode rootNode;
};
