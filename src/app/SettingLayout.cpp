/*
 * Builds the settings panel as a tree of scene objects and returns its component with the panel
 * still inactive. Each two-state row is made as two complete faces at the same spot, one drawn as
 * on and one as off. Pointers to both go into the panel component, and nothing here hides either,
 * so picking one is left to whoever holds those pointers. Presses reach the component's handlers
 * through lambdas, while the backdrop pictures and the title are also listed in the background
 * component passed in.
 */
#include "app/Layouts.h"
#include "app/PanelAnimations.h"
#include "app/UiKit.h"
#include "screens/BkgPanel.h"
#include "screens/SettingPanel.h"
#include "services/AudioSystem.h"
#include "services/TextKeys.h"

namespace app {

using namespace ui;

namespace {

// One face of a switch: the row's icon and text, and its state on a pill; pressing the face
// flips the switch.
engine::SceneObject& SwitchFace(engine::SceneObject& card, const std::string& name, float y,
                                const char* icon, const char* key, const char* english, bool on,
                                const std::string& action, std::function<void()> onClick) {
    engine::SceneObject& face = Place(card, name, {0.5f, 0.5f}, {0, y}, {580, 110});
    // Alpha 0 keeps this pill invisible; what shows of the face is its children.
    AddImage(face, PillSprite(), engine::Color(1, 1, 1, 0.0f));
    AddButton(face, action, std::move(onClick));
    engine::SceneObject& glyphPlate = Place(face, name + "Plate", {0, 0.5f}, {56, 0}, {88, 88});
    AddImage(glyphPlate, DiscSprite(), on ? palette::kPrimary : palette::kGrey);
    engine::SceneObject& glyph = Place(glyphPlate, name + "Icon", {0.5f, 0.5f}, {0, 0}, {52, 52});
    AddImage(glyph, Icon(icon), engine::Color::White());
    // The text starts clear of the disc and ends clear of the state pill; a long one takes a
    // second line.
    engine::SceneObject& text = Place(face, key, {0, 0.5f}, {124 + 140, 0}, {280, 100});
    // With the face 580 wide, the disc spans 12 to 100, this text 124 to 404 and the state pill
    // 418 to 574, so widening one means moving the others.
    engine::Label& lab = AddLabel(text, english, 36, palette::kInk, true);
    lab.horizontal = engine::Label::Align::Start;
    engine::SceneObject& state = Place(face, name + "State", {1, 0.5f}, {-84, 0}, {156, 72});
    AddImage(state, PillSprite(), on ? palette::kGreen : palette::kInkSoft);
    // Word and colours are fixed from `on` at build time, which is why a switch needs a second
    // face for its other state.
    engine::SceneObject& stateText =
        Place(state, on ? TextKey::txtOn : TextKey::txtOff, {0.5f, 0.5f}, {0, 0}, {140, 64});
    AddLabel(stateText, on ? "On" : "Off", 30, engine::Color::White(), true);
    return face;
}

}  // namespace

SettingPanel& BuildSettingPanel(engine::SceneObject& root, BkgPanel& bkg) {
    engine::SceneObject& o = Fill(root, "SettingPanel");
    auto& setting = o.AddComponent<SettingPanel>();
    // Capturing `setting` by reference binds to the component itself, not to this function's local
    // name, so the callback still works after the return.
    setting.switchAnim = &AddPanelAnimator(o, {[&setting] { setting.OnAnimInAfter(); }, {}});
    std::vector<engine::Image*> back = Backdrop(o, "settingBkg");
    bkg.bkgImgs.insert(bkg.bkgImgs.end(), back.begin(), back.end());
    // The front entry is the middle picture, the one that fills the panel; the mirrored side
    // copies are left as they are.
    back.front()->Object().SetRaycastTarget(true);

    IconButton(o, "closeBtn", {0, 1}, {74, -74}, 96, DiscSprite(), palette::kSlate, "close",
               "SettingPanel.OnClose", [&setting] { setting.OnClose(); });
    engine::SceneObject& title = Place(o, TextKey::txtSettings, {0.5f, 1}, {0, -74}, {420, 90});
    bkg.lightLabs.push_back(&AddLabel(title, "Settings", 56, palette::kInk, true));

    engine::SceneObject& card = Place(o, "card", {0.5f, 0.5f}, {0, 0}, {640, 720});
    AddImage(card, CardSprite(), palette::kPaper);

    SettingPanel* s = &setting;
    // Both sound faces negate the flag as it stands when pressed, whereas each notification face
    // below passes a fixed value, the opposite of the state it shows.
    setting.soundOn =
        &SwitchFace(card, "soundOn", 280, "sound_on", TextKey::txtSound, "Sound", true,
                    "SettingPanel.OnSoundSwitch", [s] { s->OnSoundSwitch(!AudioSystem::isSound); });
    setting.soundOff =
        &SwitchFace(card, "soundOff", 280, "sound_off", TextKey::txtSound, "Sound", false,
                    "SettingPanel.OnSoundSwitch", [s] { s->OnSoundSwitch(!AudioSystem::isSound); });
    setting.notfiOnGo = &SwitchFace(card, "notfiOnGo", 160, "bell", TextKey::txtNotification,
                                    "Daily reminder", true, "SettingPanel.OnNotificationSwitch",
                                    [s] { s->OnNotificationSwitch(false); });
    setting.notfiOffGo = &SwitchFace(card, "notfiOffGo", 160, "bell_off", TextKey::txtNotification,
                                     "Daily reminder", false, "SettingPanel.OnNotificationSwitch",
                                     [s] { s->OnNotificationSwitch(true); });

    struct Link {
        const char* name;
        const char* icon;
        const char* key;
        const char* english;
        const char* action;
        void (SettingPanel::*call)();
        engine::Color color;
        float y;
    };
    // The rate button takes the notification switch's place: a platform has one or the other.
    const Link links[] = {
        {"rateGo", "rate", TextKey::txtRateUs, "Rate us", "SettingPanel.OnRate",
         &SettingPanel::OnRate, palette::kPink, 160},
        {"likeBtn", "social_like", TextKey::txtLikeUs, "Like us", "SettingPanel.OnFbLike",
         &SettingPanel::OnFbLike, palette::kPrimary, 50},
        {"followBtn", "social_follow", TextKey::txtFollowUs, "Follow us", "SettingPanel.OnTwitter",
         &SettingPanel::OnTwitter, palette::kPrimary, -60},
        {"rankBtn", "leaderboard", TextKey::txtLeaderboard, "Leaderboard", "SettingPanel.OnRank",
         &SettingPanel::OnRank, palette::kAccent, -170},
        {"moreBtn", "more_games", TextKey::txtMoreGames, "More games", "SettingPanel.OnMoreGame",
         &SettingPanel::OnMoreGame, palette::kGreen, -280},
    };
    // Rows are 96 high and 110 apart, leaving gaps of 14; the last ends at -328, inside the card's
    // edge at -360.
    for (const Link& l : links) {
        // Copied out because `links` is gone once this function returns, long before a press.
        auto call = l.call;
        engine::SceneObject& b =
            TextButton(card, l.name, {0.5f, 0.5f}, {0, l.y}, {560, 96}, l.color, l.key, l.english,
                       l.icon, l.action, [s, call] { (s->*call)(); });
        // Wrapping in std::string compares the characters; two bare char pointers would compare
        // addresses. Renaming the row in the table without this line would leave `rateGo` unset.
        if (std::string(l.name) == "rateGo") {
            setting.rateGo = &b;
        }
    }
    o.SetActive(false);
    return setting;
}

}  // namespace app
