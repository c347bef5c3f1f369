/*
 * Holds the state behind the equipment screen and carries out its try-ons, saves and sex changes.
 * A tap enters through OnItemClick, which either tries the item on locally or saves the tried-on
 * suit through the data hub. A successful save or sex change ends in Init, which makes both suits
 * equal again, and then in a bus message that the screen and the home figure react to. The suits
 * must be updated before the message is sent, because its listeners read them back from here.
 */
#include "screens/home/EquipmentUIData.h"

#include <algorithm>

#include "base/MessageManager.h"
#include "platform/log/Log.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/EquipConfig.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

namespace {

constexpr float TOAST_SECONDS = 1;

// Without a bus the announcement is dropped. The std::any keeps the exact type put in, so a
// receiver must cast to that type: a std::string for a try-on, a bool for the sex, a vector of
// strings for equipment put on.
void Send(const std::string& key, const std::any& data) {
    if (MessageManager* bus = MessageManager::Instance())
        bus->SendMessage(key, data);
}

// Keeps the order of ids but leaves out those the store does not know, so the result can be
// shorter than the input.
std::vector<Configs::EquipConfig*> Resolve(const std::vector<std::string>& ids) {
    std::vector<Configs::EquipConfig*> configs;
    ConfigManager* store = ConfigManager::Instance();
    if (!store)
        return configs;
    for (const std::string& id : ids)
        if (Configs::EquipConfig* config = store->getEquipConfig(id))
            configs.push_back(config);
    return configs;
}

std::string OrDefault(const std::string& value, const char* fallback) { return value.empty() ? fallback : value; }

// An id of 0 becomes an empty text, not "0"; 51201 becomes "51201".
std::string IdText(std::int64_t id) { return id == 0 ? std::string() : std::to_string(id); }

} // namespace

EquipmentUIData::EquipmentUIData() {
    ConfigManager* store = ConfigManager::Instance();
    if (!store)
        return;
    std::vector<const Configs::EquipConfig*> all;
    for (const Configs::EquipConfig& config : store->DictEquip())
        all.push_back(&config);
    // Sorting before the split gives each list the same order. Stars 3, 5, 5 become 5, 5, 3, and
    // the two fives keep the store's order because the sort is stable.
    std::stable_sort(all.begin(), all.end(),
                     [](const Configs::EquipConfig* a, const Configs::EquipConfig* b) { return StarSort(*a, *b) < 0; });
    for (const Configs::EquipConfig* config : all) {
        if (!config->Active())
            continue;
        // An item lands in one list at most. A bike must also pass Combine(), and items of other
        // categories are not listed.
        if (config->category == EquipData::MALE_CLOTH_CATEGORY)
            maleCloths.push_back(config->mark);
        else if (config->category == EquipData::FEMALE_CLOTH_CATEGORY)
            femaleCloths.push_back(config->mark);
        else if (config->category == BIKE_CATEGORY && config->Combine())
            bikes.push_back(config->mark);
    }
}

EquipData* EquipmentUIData::Record() {
    DataHandler* hub = DataHandler::Instance();
    return hub ? hub->Equip() : nullptr;
}

bool EquipmentUIData::IsMale() const {
    const EquipData* equip = Record();
    return equip ? equip->IsMale() : isMale;
}

std::vector<Configs::EquipConfig*> EquipmentUIData::BikeConfigs() const { return Resolve(bikes); }

std::vector<Configs::EquipConfig*> EquipmentUIData::ClothConfigs() const {
    return Resolve(IsMale() ? maleCloths : femaleCloths);
}

std::vector<Configs::EquipConfig*> EquipmentUIData::ShownConfigs() const {
    return tag_suit == Suit::Bike ? BikeConfigs() : ClothConfigs();
}

// selectedItem follows the slot: it is the item tried on there, or has no value when that slot is
// empty, and then OnItemClick only logs.
void EquipmentUIData::SetTag_suit(Suit suit) {
    tag_suit = suit;
    const Configs::EquipConfig* tried = tempEquipments.GetSuit(suit);
    selectedItem = tried ? std::optional<std::string>(tried->mark) : std::nullopt;
}

// The record's default wins; without a record, or with an empty default, the constant "11301" is
// used. The two clothing versions below work alike.
std::string EquipmentUIData::defaultBikeSuit() const {
    const EquipData* equip = Record();
    return OrDefault(equip ? equip->bikeDefault : std::string(), DEFAULT_BIKE);
}

std::string EquipmentUIData::defaultmaleClothSuit() const {
    const EquipData* equip = Record();
    return OrDefault(equip ? equip->clothManDefault : std::string(), DEFAULT_MALE_CLOTH);
}

std::string EquipmentUIData::defaultfemaleClothSuit() const {
    const EquipData* equip = Record();
    return OrDefault(equip ? equip->clothWomanDefault : std::string(), DEFAULT_FEMALE_CLOTH);
}

void EquipmentUIData::Init(std::int64_t clothId, std::int64_t bikeId) { Init(IdText(clothId), IdText(bikeId)); }

// Setting the same slot again at the end brings selectedItem in line with the new suit; without it
// OnItemClick would compare taps with the old item.
void EquipmentUIData::Init(const std::string& clothId, const std::string& bikeId) {
    ConfigManager* store = ConfigManager::Instance();
    currentEquipments.SetSuit(Suit::Cloth, store ? store->getEquipConfig(clothId) : nullptr);
    currentEquipments.SetSuit(Suit::Bike, store ? store->getEquipConfig(bikeId) : nullptr);
    tempEquipments.Copy(currentEquipments);
    SetTag_suit(tag_suit);
}

// Compares ids, not addresses. An empty slot matches nothing.
bool EquipmentUIData::isSlotItem(const EquipmentData& suit, Suit slot, const Configs::EquipConfig& item) {
    const Configs::EquipConfig* worn = suit.GetSuit(slot);
    return worn && worn->mark == item.mark;
}

bool EquipmentUIData::Viewing(const Configs::EquipConfig& item) const {
    return isSlotItem(tempEquipments, tag_suit, item);
}

bool EquipmentUIData::Using(const Configs::EquipConfig& item) const {
    return isSlotItem(currentEquipments, tag_suit, item);
}

int EquipmentUIData::StarSort(const Configs::EquipConfig& a, const Configs::EquipConfig& b) {
    return b.star < a.star ? -1 : (a.star < b.star ? 1 : 0);
}

// The first tap tries an item on, the second saves it. With 11301 worn and selected, a tap on
// 11302 calls View, which makes 11302 the selected one; the next tap finds it selected but not in
// use and calls Use. Once it is saved, further taps do nothing.
void EquipmentUIData::OnItemClick(const Configs::EquipConfig& item) {
    if (!selectedItem) {
        Log::Error("{}", NOT_READY_LINE);
        return;
    }
    if (*selectedItem != item.mark)
        View(item);
    else if (!Using(item))
        Use();
}

// Opens the busy panel but does not close it: HomeRole does so once the figure is dressed.
void EquipmentUIData::View(const Configs::EquipConfig& item) {
    UITool::WaitHTTP(true);
    selectedItem = item.mark;
    tempEquipments.SetSuit(tag_suit, &item);
    if (EquipData* equip = Record())
        equip->Visit(item.mark);
    if (tag_suit == Suit::Bike)
        TryOnBike(item.mark);
    else
        TryOnCharacter(item.mark);
}

// Saves both slots together, clothing first, such as "51201,11301", even when only one changed. A
// retry runs the whole method again and so sends what is tried on at that moment.
void EquipmentUIData::Use() {
    EquipData* equip = Record();
    DataHandler* hub = DataHandler::Instance();
    const Configs::EquipConfig* cloth = tempEquipments.GetSuit(Suit::Cloth);
    const Configs::EquipConfig* bike = tempEquipments.GetSuit(Suit::Bike);
    if (!equip || !hub || !cloth || !bike) {
        // An empty slot would save a suit the figure cannot wear; the saved one stays.
        Log::Warn("equipment: the tried-on suit has an empty slot, nothing is saved");
        return;
    }
    // Opened after the checks, so the early return leaves no busy panel behind.
    UITool::WaitHTTP(true);
    hub->SaveEquip(
        cloth->mark + "," + bike->mark, equip->Gender(),
        [](bool success, const std::string& message) {
            // The callbacks ask Instance() again instead of capturing this, since the singleton
            // may be gone when the answer comes.
            if (EquipmentUIData* self = Instance())
                self->onSaved(success, message);
        },
        [](const std::string&) {
            UITool::OnReceiveHTTP();
            UITool::RetryHttp(
                [] {
                    if (EquipmentUIData* self = Instance())
                        self->Use();
                },
                {});
        });
}

// A refusal shows the message and keeps the tried-on suit, so another tap on the item can save
// again.
void EquipmentUIData::onSaved(bool success, const std::string& message) {
    UITool::OnReceiveHTTP();
    if (!success) {
        if (UIViewRoot* root = UIViewRoot::Instance())
            root->PromptWithIcon(message, TOAST_SECONDS, nullptr);
        return;
    }
    // The ids come from the record, which therefore has to hold the saved suit before this
    // callback runs.
    if (const EquipData* equip = Record())
        Init(equip->ClothID(), equip->BikeID());
    std::vector<std::string> worn;
    for (Suit slot : {Suit::Cloth, Suit::Bike})
        if (const Configs::EquipConfig* item = tempEquipments.GetSuit(slot))
            worn.push_back(item->mark);
    PutOn(worn);
}

void EquipmentUIData::SetMaleModel() { changeSex(true); }

void EquipmentUIData::SetFemaleModel() { changeSex(false); }

// A sex change also resets the suit: the default clothing of the new sex and the default bike are
// saved, whatever was worn. With no defaults in the record, a change to male sends "51201,11301".
void EquipmentUIData::changeSex(bool toMale) {
    DataHandler* hub = DataHandler::Instance();
    if (!hub)
        return;
    UITool::WaitHTTP(true);
    const std::string cloth = toMale ? defaultmaleClothSuit() : defaultfemaleClothSuit();
    hub->SaveGender(
        cloth + "," + defaultBikeSuit(), toMale ? MALE_TEXT : FEMALE_TEXT,
        [toMale](bool success, const std::string&) {
            if (EquipmentUIData* self = Instance())
                self->onSexChanged(toMale, success);
        },
        [toMale](const std::string&) {
            UITool::OnReceiveHTTP();
            UITool::RetryHttp(
                [toMale] {
                    if (EquipmentUIData* self = Instance())
                        self->changeSex(toMale);
                },
                {});
        });
}

void EquipmentUIData::onSexChanged(bool toMale, bool success) {
    UITool::OnReceiveHTTP();
    if (!success)
        return;
    // Must come before SetMale, whose message makes the screen select the clothing tab again and
    // read the tried-on suit.
    Init(toMale ? defaultmaleClothSuit() : defaultfemaleClothSuit(), defaultBikeSuit());
    SetMale(toMale);
}

void EquipmentUIData::TryOnBike(const std::string& itemId) const { Send(TEMP_BIKE, itemId); }

void EquipmentUIData::TryOnCharacter(const std::string& itemId) const { Send(TEMP_CHARACTER, itemId); }

void EquipmentUIData::SetMale(bool male) {
    isMale = male;
    Send(GENDER_CHANGE, isMale);
}

void EquipmentUIData::PutOn(const std::vector<std::string>& equipment) const { Send(EQUIPMENT_CHANGE, equipment); }
