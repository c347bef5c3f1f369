/*
 * Keeps child nodes in an ordered map; GetSubNode searches with find, so a failed lookup adds
 * nothing, and AddSubNode does the inserting.
 */
#include "screens/home/TrieNode.h"

TrieNode* TrieNode::GetSubNode(char32_t character) const {
    const auto found = subNodes.find(character);
    return found == subNodes.end() ? nullptr : found->second.get();
}

TrieNode& TrieNode::AddSubNode(char32_t character, std::unique_ptr<TrieNode> node) {
    std::unique_ptr<TrieNode>& slot = subNodes[character];
    slot = std::move(node);
    return *slot;
}
