/*
 * Runs the same nesting cases through several JSON readers, so that they all keep one depth limit.
 * A table pairs each reader with a function that builds a document around a given value and one
 * that reads it and reports the error. One test puts in values that nest too deep and expects a
 * refusal that names the limit; the other puts in strings full of brackets and expects none.
 */
#include <cstddef>
#include <functional>
#include <span>

#include <gtest/gtest.h>

#include "loading/LoadedAssets.h"
#include "loading/ResourceManager.h"
#include "platform/assets/BundleManifest.h"
#include "platform/store/Json.h"
#include "platform/ui/ViewTemplate.h"
#include "support/DeepJson.h"
#include "transport/MotionData.h"

namespace {

// One reader of outside JSON, given the text with a value placed where it looks; the error, if any.
struct Reader {
    const char* what;
    // Puts the value in as raw JSON, so a string value has to bring its own quotes.
    std::function<std::string(const std::string& value)> text;
    std::function<std::optional<Error>(const std::string& text)> read;
};

// Drops the value and keeps the error, so that readers with different result types fit one
// signature.
template<typename T> std::optional<Error> ErrorOf(const Result<T>& result) {
    if (result)
        return std::nullopt;
    return result.error();
}

std::vector<Reader> Readers() {
    return {
        {"reply envelope", [](const std::string& v) { return R"({"success":true,"code":0,"data":)" + v + "}"; },
         [](const std::string& t) { return ErrorOf(DecodeMotionData<nlohmann::json>(t)); }},
        {"digest list",
         [](const std::string& v) {
             // Apart from the note the entry is complete, with a digest of 32 characters, so that
             // a refusal comes from the value and not from a missing field.
             return R"([{"file":"/Android","size":1,"md5":")" + std::string(32, 'a') + R"(","note":)" + v + "}]";
         },
         [](const std::string& t) { return ErrorOf(ResourceManager::ParseDigestList(t)); }},
        {"bundle manifest", [](const std::string& v) { return R"({"format":1,"bundles":[],"note":)" + v + "}"; },
         [](const std::string& t) { return ErrorOf(BundleManifest::Parse(t)); }},
        {"view template",
         [](const std::string& v) { return R"({"name":"Probe","widgets":[{"type":"Text","text":)" + v + "}]}"; },
         [](const std::string& t) { return ErrorOf(ViewTemplate::Parse(t, "TestUI/Probe")); }},
        {"view template in a bundle",
         [](const std::string& v) { return R"({"name":"Probe","widgets":[{"type":"Text","text":)" + v + "}]}"; },
         [](const std::string& t) {
             // A view over the text's own bytes without a copy; the text outlives the call.
             return ErrorOf(AssetTraits<ViewTemplateAsset>::Decode(
                 "Assets/Prefabs/Probe.json", std::as_bytes(std::span<const char>(t.data(), t.size()))));
         }},
        {"saved record", [](const std::string& v) { return R"({"roles":)" + v + "}"; },
         [](const std::string& t) { return ErrorOf(DecodeJson<nlohmann::json>(t)); }},
    };
}

TEST(DeepJsonReadersTest, EveryReaderRefusesNestingPastTheLimitAndNamesWhy) {
    for (const Reader& reader : Readers()) {
        for (const DeepJsonCase& c : DeepJson::TooDeep(128)) {
            SCOPED_TRACE(std::string(reader.what) + ": " + c.what);
            std::optional<Error> error = reader.read(reader.text(c.value));
            // Has to stop here when there is no error, because the next line dereferences it.
            ASSERT_TRUE(error);
            // Looks for the reason, since a refusal for bad syntax or a wrong type would otherwise
            // pass as the depth limit.
            EXPECT_NE(error->message.find("deeper than 128 levels"), std::string::npos) << error->message;
        }
    }
}

TEST(DeepJsonReadersTest, BracketsInsideTextsAreNoNesting) {
    for (const Reader& reader : Readers()) {
        for (const DeepJsonCase& c : DeepJson::BracketsInStrings()) {
            if (c.value.front() != '"')
                continue; // every reader above takes a text where the value goes
            SCOPED_TRACE(std::string(reader.what) + ": " + c.what);
            std::optional<Error> error = reader.read(reader.text(c.value));
            // The message is evaluated only when the expectation fails, which is when an error is
            // there to dereference.
            EXPECT_FALSE(error) << error->message;
        }
    }
}

} // namespace
