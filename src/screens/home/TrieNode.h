#pragma once

#include <map>
#include <memory>

// One node of the blocked-word trie: its children by character and whether a blocked word ends
// here. Owned by its parent; the root by the Trie.
class TrieNode {
public:
    TrieNode* GetSubNode(char32_t character) const;
    // Keeps the node under the character; an earlier child there is replaced.
    TrieNode& AddSubNode(char32_t character, std::unique_ptr<TrieNode> node);

    bool isKeyWordEnd() const { return _isEnd; }
    void SetKeyWordEnd(bool isEnd) { _isEnd = isEnd; }

private:
    std::map<char32_t, std::unique_ptr<TrieNode>> subNodes;
    bool _isEnd = false;
};
