/*
 * Builds a tree of blocked words, one node per character, and scans texts against it. AddWord and
 * Filter skip the same non-word characters, so a separator inside a word matters neither in the
 * list nor in the text. During a scan, start marks the first character not yet written out, pos
 * the next one to read, and node how far the present attempt has got.
 */
#include "screens/home/Trie.h"

#include <memory>

#include "platform/ui/Utf8.h"

bool Trie::IsWordCharacter(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0x2E80 && c <= 0x9FFF);
}

void Trie::AddWords(const std::vector<std::string>& words) {
    for (const std::string& word : words)
        AddWord(word);
}

void Trie::AddWord(std::string_view word) {
    const std::u32string characters = Utf8::Decode(word);
    TrieNode* node = &rootNode;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        if (!IsWordCharacter(c))
            continue;
        TrieNode* child = node->GetSubNode(c);
        node = child ? child : &node->AddSubNode(c, std::make_unique<TrieNode>());
        if (i + 1 == characters.size())
            node->SetKeyWordEnd(true);
    }
}

std::string Trie::Filter(std::string_view text) const {
    if (text.empty())
        return std::string(text);
    const std::u32string characters = Utf8::Decode(text);
    std::u32string output;
    std::size_t start = 0;
    std::size_t pos = 0;
    const TrieNode* node = &rootNode;
    const std::u32string marker = Utf8::Decode(MARKER);
    while (pos < characters.size()) {
        const char32_t c = characters[pos++];
        if (!IsWordCharacter(c)) {
            // Outside an attempt start keeps pace with pos; inside one the character waits with
            // the pending ones.
            if (node == &rootNode) {
                output.push_back(c);
                ++start;
            }
            continue;
        }
        const TrieNode* child = node->GetSubNode(c);
        // With "ab" blocked, "aab" fails at the second a: the first is written out, and scanning
        // again from index 1 finds the match.
        if (!child) {
            // The attempt fails: its first character stays and scanning resumes just after it.
            output.push_back(characters[start]);
            pos = ++start;
            node = &rootNode;
        } else if (child->isKeyWordEnd()) {
            output += marker;
            start = pos;
            node = &rootNode;
        } else {
            node = child;
        }
    }
    // Text that ends in mid-attempt has completed no word, so its pending characters are kept.
    output.append(characters, start, std::u32string::npos);
    return Utf8::Encode(output);
}
