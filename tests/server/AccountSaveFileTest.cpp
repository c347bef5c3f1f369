/*
 * Tests how accounts and their credentials are kept on disk, and how the store in memory signs out
 * and reports changes. Each test works in its own temporary data folder, set before a manager is
 * made. The usual path is to fill the store, call Save and look at the result twice: as raw text
 * in Accounts.json, and through ReadSaveFile, which opens the sealed values with the key file
 * beside it. Damaged files are expected to be moved aside under a new name and not overwritten.
 * The fixture ends each test with a restart notice.
 */
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "base/RestartNotice.h"
#include "loading/SaveManager.h"
#include "platform/android/SendMessage.h"
#include "platform/store/DataFolder.h"
#include "server/AccountManager.h"
#include "server/CredentialVault.h"
#include "server/ZumiroSDK.h"
#include "support/EngineTest.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

constexpr const char* GAME_TOKEN = "game-token-5f1e2d";
constexpr const char* ACCOUNT_CREDENTIAL = "Bearer account-cred-77a1";

// The phone number is the same for each record and is looked for by some tests, so changing it
// breaks them.
RoleInfo Account(std::int64_t roleId, const std::string& token, const std::string& authorization) {
    RoleInfo role;
    role.userId = roleId;
    role.userName = "Rider " + std::to_string(roleId);
    role.token = token;
    role.phone = "13800000000";
    role.info = AuthData{authorization};
    return role;
}

class AccountSaveFileTest : public EngineTest {
protected:
    // The folder member already exists when this body runs, so the data folder is in place before
    // a test makes a manager.
    AccountSaveFileTest() { DataFolder::Set(folder.Path()); }
    // The body runs before the folder member is destroyed, so whatever the restart triggers still
    // finds the directory. The step lets the notice be handled.
    ~AccountSaveFileTest() override {
        RestartNotice().Raise();
        Step();
    }

    std::string SaveFileText() const { return folder.Read("Accounts.json"); }
    // What was set aside in place of the named file.
    std::vector<std::filesystem::path> SetAside(const std::string& name) const {
        std::vector<std::filesystem::path> found;
        // The name must continue with .damaged-, so the live file itself is not counted.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            if (entry.path().filename().string().starts_with(name + ".damaged-"))
                found.push_back(entry.path());
        return found;
    }
    std::vector<std::filesystem::path> KeptAside() const { return SetAside("Accounts.json"); }
    std::vector<std::filesystem::path> KeyFilesAside() const { return SetAside(CredentialVault::KEY_FILE); }

    TempDir folder;
};

TEST_F(AccountSaveFileTest, SavesCredentialsSealedAndReadsThemBackInClear) {
    AccountManager& store = AccountManager::Initialize();
    store.accounts.Add(Account(5, GAME_TOKEN, ACCOUNT_CREDENTIAL));
    ASSERT_TRUE(store.Save());

    // Neither credential may be found in the raw text. The prefix must be, which shows that they
    // were sealed and not just left out.
    const std::string text = SaveFileText();
    EXPECT_EQ(text.find(GAME_TOKEN), std::string::npos);
    EXPECT_EQ(text.find(ACCOUNT_CREDENTIAL), std::string::npos);
    EXPECT_NE(text.find(CredentialVault::SEALED_PREFIX), std::string::npos);

    struct stat info {};
    ASSERT_EQ(::stat((folder / CredentialVault::KEY_FILE).c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner
    // only.
    EXPECT_EQ(info.st_mode & 0777, 0600);

    Result<RoleList> read = AccountManager::ReadSaveFile();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->roles.size(), 1u);
    EXPECT_EQ(read->roles[0].token, GAME_TOKEN);
    EXPECT_EQ(read->roles[0].Authorization(), ACCOUNT_CREDENTIAL);
    EXPECT_EQ(read->roles[0].phone, "13800000000");
}

TEST_F(AccountSaveFileTest, WritesThePrettyPrintedMembersInTheirOrder) {
    AccountManager& store = AccountManager::Initialize();
    store.accounts.Add(Account(5, GAME_TOKEN, ACCOUNT_CREDENTIAL));
    ASSERT_TRUE(store.Save());
    // ordered_json keeps the order of the file. Plain json would sort the keys by name and hide a
    // wrong order.
    nlohmann::ordered_json file = nlohmann::ordered_json::parse(SaveFileText());
    std::vector<std::string> keys;
    for (const auto& [key, value] : file["roles"][0].items())
        keys.push_back(key);
    // The list is complete, so adding, renaming or moving a saved member means changing it here
    // too.
    const std::vector<std::string> expected = {
        "userId",         "age",        "beforeNeedExp", "bloodType", "constellation", "content", "createdAt",
        "educationLevel", "eventLevel", "experience",    "headIcon",  "height",        "level",   "marriage",
        "money",          "occupation", "regionCity",    "sex",       "surplusExp",    "title",   "userName",
        "weight",         "race",       "updatedAt",     "sprite",    "platform",      "phone",   "titles",
        "uuid",           "token",      "ftp",           "info"};
    EXPECT_EQ(keys, expected);
    EXPECT_NE(SaveFileText().find("\n  \"roles\""), std::string::npos) << "pretty-printed";
}

TEST_F(AccountSaveFileTest, ReadsAnOlderFileWithClearCredentialsAndSealsThemAtTheNextSave) {
    // The quotes around the two credentials belong to the raw pieces on either side, so the result
    // is one valid object with both values in clear.
    folder.Write("Accounts.json", std::string(R"({"roles": [{"userId": 9, "token": ")") + GAME_TOKEN +
                                      R"(", "info": {"authorization": ")" + ACCOUNT_CREDENTIAL + R"("}}]})");
    AccountManager& store = AccountManager::Initialize();
    int completions = 0;
    store.Load([&completions] { ++completions; });
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(store.Accounts().size(), 1u);
    // A value without the sealed prefix is taken as it stands.
    EXPECT_EQ(store.Accounts()[0].token, GAME_TOKEN);

    ASSERT_TRUE(store.Save());
    EXPECT_EQ(SaveFileText().find(GAME_TOKEN), std::string::npos);
    Result<RoleList> read = AccountManager::ReadSaveFile();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->roles[0].token, GAME_TOKEN);
}

TEST_F(AccountSaveFileTest, SortsTheLoadedAccountsAndCompletesOnceAfterEveryHeadIcon) {
    AccountManager& store = AccountManager::Initialize();
    // Added as 3, 30, 12, so the order 3, 12, 30 read below can only come from sorting.
    store.accounts.Add(Account(3, "a", "b"));
    store.accounts.Add(Account(30, "c", "d"));
    store.accounts.Add(Account(12, "e", "f"));
    ASSERT_TRUE(store.Save());
    // Empties the memory, so the three accounts below must come from the file.
    store.accounts = RoleList{};

    int completions = 0;
    store.Load([&completions] { ++completions; });
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(store.Accounts().size(), 3u);
    EXPECT_EQ(store.Accounts()[0].RoleID(), 3);
    EXPECT_EQ(store.Accounts()[1].RoleID(), 12);
    EXPECT_EQ(store.Accounts()[2].RoleID(), 30);
    EXPECT_FALSE(store.Accounts()[0].IsFileReady()) << "no download without a client; tried again next time";

    std::filesystem::remove(folder / "Accounts.json");
    completions = 0;
    store.Load([&completions] { ++completions; });
    EXPECT_EQ(completions, 1) << "no file completes at once";
    // Loading without a file also drops the accounts of the load before.
    EXPECT_TRUE(store.Accounts().empty());
}

TEST_F(AccountSaveFileTest, KeepsADamagedFileAsideInsteadOfOverwritingIt) {
    struct Case {
        const char* what;
        const char* content;
        std::size_t accountsRead;
    };
    // Damage to the file as a whole loses the accounts, while a single bad record loses only
    // itself: users 1 and 3 survive around the one with the id "two", which gives 2.
    const Case CASES[] = {
        {"truncated", R"({"roles": [{"userId": 1, "tok)", 0},
        {"not an object", R"([{"userId": 1}])", 0},
        {"roles not an array", R"({"roles": {"userId": 1}})", 0},
        {"one record of the wrong shape", R"({"roles": [{"userId": 1}, {"userId": "two"}, {"userId": 3}]})", 2},
        {"a record that is no object", R"({"roles": [{"userId": 1}, 5]})", 1},
        {"binary garbage", "\x01\x02\xff\xfe", 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Files left by the case before go first, so the single one found below belongs to this
        // case.
        for (const std::filesystem::path& old : KeptAside())
            std::filesystem::remove(old);
        folder.Write("Accounts.json", c.content);
        AccountManager& store = AccountManager::Initialize();
        store.Load({});
        EXPECT_EQ(store.Accounts().size(), c.accountsRead);
        std::vector<std::filesystem::path> aside = KeptAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Files::ReadText(aside[0]).value_or(std::string()), c.content) << "the damaged file is kept whole";
        RestartNotice().Raise();
        Step();
    }
}

TEST_F(AccountSaveFileTest, ASealedCredentialThatNoLongerOpensIsDroppedButTheAccountStays) {
    AccountManager& store = AccountManager::Initialize();
    store.accounts.Add(Account(5, GAME_TOKEN, ACCOUNT_CREDENTIAL));
    ASSERT_TRUE(store.Save());
    folder.Write(CredentialVault::KEY_FILE, "short"); // A damaged key is kept aside and replaced.
    ::chmod((folder / CredentialVault::KEY_FILE).c_str(), 0600);
    // Reading replaces the damaged key with a new one, which cannot open what the old one sealed.
    // That costs the two credentials but not the record.
    Result<RoleList> read = AccountManager::ReadSaveFile();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->roles.size(), 1u);
    EXPECT_EQ(read->roles[0].RoleID(), 5);
    EXPECT_EQ(read->roles[0].token, "");
    EXPECT_EQ(read->roles[0].Authorization(), "");
    EXPECT_EQ(KeyFilesAside().size(), 1u);
}

TEST_F(AccountSaveFileTest, AKeyPathThatIsAFolderIsSetAsideAndANewKeyMade) {
    // This makes the key path itself a folder with another inside it, so the vault can neither
    // read it as a key nor write over it.
    std::filesystem::create_directories(folder / CredentialVault::KEY_FILE / "inside");
    LogCapture log;
    Result<CredentialVault> vault = CredentialVault::Open(folder.Path());
    ASSERT_TRUE(vault) << vault.error().message;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / CredentialVault::KEY_FILE));
    ASSERT_EQ(KeyFilesAside().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(KeyFilesAside()[0] / "inside")) << "set aside whole";
    int asideLines = 0;
    for (const std::string& line : log.Lines())
        asideLines += line.find("set aside") != std::string::npos ? 1 : 0;
    EXPECT_EQ(asideLines, 1);
    // A failed unseal turns into the empty text and so fails the comparison. Success shows that
    // the new key works in both directions.
    EXPECT_EQ(vault->Unseal(vault->Seal(GAME_TOKEN)).value_or(""), GAME_TOKEN);

    AccountManager& store = AccountManager::Initialize();
    store.accounts.Add(Account(5, GAME_TOKEN, ACCOUNT_CREDENTIAL));
    EXPECT_TRUE(store.Save()) << "the accounts are still saved";
}

TEST_F(AccountSaveFileTest, AStoredTokenOfASealedPrefixCutShortIsRefused) {
    Result<CredentialVault> vault = CredentialVault::Open(folder.Path());
    ASSERT_TRUE(vault);
    const std::string sealed = vault->Seal(GAME_TOKEN);
    const std::string prefix = CredentialVault::SEALED_PREFIX;
    // In order: nothing after the prefix, bad padding, four characters that decode to only three
    // bytes, text outside the alphabet, a real value cut eight characters in, and one missing its
    // last four. The prefix marks them as sealed, so they must give an error and not pass as clear
    // tokens.
    const std::string CASES[] = {prefix,
                                 prefix + "=",
                                 prefix + "AAAA",
                                 prefix + "not base64 !",
                                 sealed.substr(0, prefix.size() + 8),
                                 sealed.substr(0, sealed.size() - 4)};
    for (const std::string& stored : CASES) {
        SCOPED_TRACE(stored);
        Result<std::string> plain = vault->Unseal(stored);
        ASSERT_FALSE(plain);
        EXPECT_EQ(plain.error().kind, Error::Kind::BadData);
    }
}

TEST_F(AccountSaveFileTest, EveryPrivateFileIsOwnerOnlyAfterASave) {
    // Starts from a file that group and others can read, so the 0600 below shows that Save
    // tightens an existing file and not only a new one.
    folder.Write("Accounts.json", R"({"roles": []})");
    ::chmod((folder / "Accounts.json").c_str(), 0644); // as an older version left it
    AccountManager& store = AccountManager::Initialize();
    store.accounts.Add(Account(5, GAME_TOKEN, ACCOUNT_CREDENTIAL));
    ASSERT_TRUE(store.Save());
    for (const char* name : {"Accounts.json", CredentialVault::KEY_FILE}) {
        SCOPED_TRACE(name);
        struct stat info {};
        ASSERT_EQ(::stat((folder / name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600);
    }
    EXPECT_NE(SaveFileText().find("13800000000"), std::string::npos) << "the phone is kept for display";
}

TEST_F(AccountSaveFileTest, RemovingTheCurrentAccountSignsOutAndSavesTheList) {
    AccountManager& store = AccountManager::Initialize();
    store.accounts.Add(Account(5, GAME_TOKEN, ACCOUNT_CREDENTIAL));
    store.accounts.Add(Account(6, "other", "other"));
    // The signed-in account is a separate copy of the one in the list, so removal has to deal with
    // both.
    store.current = Account(5, GAME_TOKEN, ACCOUNT_CREDENTIAL);
    EventRecorder<const RoleInfo*> updates(AccountManager::onRoleUpdate);
    store.Remove(5);
    ASSERT_EQ(updates.Count(), 1u);
    // A null pointer tells listeners that nobody is signed in, and RoleID then gives -1.
    EXPECT_EQ(updates.Last(), nullptr);
    EXPECT_EQ(store.RoleID(), -1);
    Result<RoleList> read = AccountManager::ReadSaveFile();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->roles.size(), 1u);
    EXPECT_EQ(read->roles[0].RoleID(), 6);

    store.Remove(77); // Not saved: only the save happens.
    EXPECT_EQ(updates.Count(), 1u);
}

TEST_F(AccountSaveFileTest, RemovingAnAccountThatWasNeverSavedKeepsTheRiderSignedIn) {
    AccountManager& store = AccountManager::Initialize();
    store.accounts.Add(Account(6, "other", "other"));
    store.current = Account(5, GAME_TOKEN, ACCOUNT_CREDENTIAL); // A login, which saves nothing.
    EventRecorder<const RoleInfo*> updates(AccountManager::onRoleUpdate);
    store.Remove(5);
    // The account is not in the list, so there is no sign-out and no update.
    EXPECT_EQ(updates.Count(), 0u);
    EXPECT_EQ(store.RoleID(), 5);
    EXPECT_EQ(store.Token(), GAME_TOKEN);
    // Nothing here called Save, so the file was written by Remove.
    Result<RoleList> read = AccountManager::ReadSaveFile();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->roles.size(), 1u);
    EXPECT_EQ(read->roles[0].RoleID(), 6);
}

TEST_F(AccountSaveFileTest, AnAccountDeletedOnTheAccountPagesIsRemoved) {
    AccountManager& store = AccountManager::Initialize();
    // The messages are addressed by name to this object, so it must exist before they are sent.
    ZumiroSDK::Initialize();
    store.accounts.Add(Account(5, GAME_TOKEN, ACCOUNT_CREDENTIAL));
    store.current = Account(5, GAME_TOKEN, ACCOUNT_CREDENTIAL);
    // Status 0 must change nothing, although the message bears the name of a success. The outcome
    // is checked after a step, which lets the message be handled.
    android::SendMessage("ZumiroSDK", "onExitSuccess", R"({"status": 0, "data": {}})");
    Step();
    EXPECT_EQ(store.RoleID(), 5) << "only a successful deletion counts";
    android::SendMessage("ZumiroSDK", "onExitSuccess", R"({"status": 1, "data": {}})");
    Step();
    EXPECT_EQ(store.RoleID(), -1);
    EXPECT_TRUE(store.Accounts().empty());
    // The file did not exist before, so finding an empty list in it shows that the deletion saved.
    ASSERT_TRUE(AccountManager::ReadSaveFile());
    EXPECT_TRUE(AccountManager::ReadSaveFile()->roles.empty());
}

TEST_F(AccountSaveFileTest, SignedOutBeforeAnySignInAndAfterClear) {
    AccountManager& store = AccountManager::Initialize();
    // Without a current account the getters answer with -1 and empty text, so callers need no null
    // check first.
    EXPECT_EQ(store.RoleID(), -1);
    EXPECT_EQ(store.Token(), "");
    EXPECT_EQ(store.Authorization(), "");
    EXPECT_EQ(store.UUID(), "");
    store.current = Account(5, GAME_TOKEN, ACCOUNT_CREDENTIAL);
    EXPECT_EQ(store.Token(), GAME_TOKEN);
    EventRecorder<const RoleInfo*> updates(AccountManager::onRoleUpdate);
    store.Clear();
    ASSERT_EQ(updates.Count(), 1u);
    EXPECT_EQ(updates.Last(), nullptr);
    EXPECT_EQ(store.RoleID(), -1);
}

TEST_F(AccountSaveFileTest, LocalProfileSettersAnnounceTheChangeWithoutSaving) {
    AccountManager& store = AccountManager::Initialize();
    store.current = Account(5, GAME_TOKEN, ACCOUNT_CREDENTIAL);
    EventRecorder<const RoleInfo*> updates(AccountManager::onRoleUpdate);
    store.SetBody("176", "68");
    store.SetSex("女");
    // One update for each setter call, though SetBody changes two values.
    ASSERT_EQ(updates.Count(), 2u);
    EXPECT_EQ(store.Current()->height, "176");
    EXPECT_EQ(store.Current()->sex, "女");
    EXPECT_FALSE(std::filesystem::exists(folder / "Accounts.json"));
}

TEST_F(AccountSaveFileTest, ARestartDropsEveryRoleUpdateListener) {
    AccountManager::Initialize();
    // The listener stays in scope to the end, so the count of 0 comes from the restart and not
    // from the handle going away.
    Subscription listener = AccountManager::onRoleUpdate.Subscribe([](const RoleInfo*) {});
    EXPECT_EQ(AccountManager::onRoleUpdate.ListenerCount(), 1u);
    RestartNotice().Raise();
    Step();
    EXPECT_EQ(AccountManager::onRoleUpdate.ListenerCount(), 0u);
}

TEST_F(AccountSaveFileTest, NeverLogsCredentials) {
    LogCapture log;
    // The token is in clear and the 5 is a damaged record, so both reading and complaining have a
    // chance to print it.
    folder.Write("Accounts.json", std::string(R"({"roles": [{"userId": 9, "token": ")") + GAME_TOKEN + R"("}, 5]})");
    AccountManager& store = AccountManager::Initialize();
    store.Load({});
    ASSERT_TRUE(store.Save());
    // Without any line logged, the next check would pass without proving anything.
    EXPECT_GT(log.Lines().size(), 0u);
    EXPECT_EQ(log.CountContaining(GAME_TOKEN), 0);
}

} // namespace
