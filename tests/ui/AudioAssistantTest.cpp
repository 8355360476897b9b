/*
 * Checks how sounds and music are requested, limited, faded and muted, reading the outcome from
 * the players' state. The fixture builds a world and an assistant with a small catalogue of sounds
 * and tracks. Tests request playback, run frames to let time pass, then look at the pending shots,
 * the music player's clip and volume, or the stored preferences. Later tests reach the same
 * assistant indirectly, through content sounds and mute buttons.
 */
#include <gtest/gtest.h>

#include "engine/SoundPlayer.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "ui/AudioAssistant.h"
#include "ui/ContentSound.h"
#include "ui/ContentVibration.h"
#include "ui/MuteButtonView.h"
#include "ui/UISources.h"
#include "ui/Vibration.h"

using namespace Kestrov;
using UI::AudioAssistant;

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* object = Engine::GameObject::Create("Audio");
        // The object stays inactive until the catalogue and the maximum volume are filled in, so
        // the assistant does not start on a half-configured state.
        object->SetActive(false);
        audio = object->AddComponent<AudioAssistant>();
        audio->music_volume_max = 0.5f;
        audio->sounds.push_back({"Match", "", "", {"match"}, 0});
        // A sound is requested by its path and name joined, here "Chips/Pop"; without a path the
        // name alone is enough. The third sound has no clips, so it can be found but has nothing
        // to play.
        audio->sounds.push_back({"Pop", "Chips", "", {"pop1", "pop2"}, 1});
        audio->sounds.push_back({"Silent", "", "", {}, 2});
        audio->tracks.push_back({"Menu", "", "", "menu", 0});
        // Two tracks share a name on purpose; the cross-fade test expects the later one, "field",
        // to win.
        audio->tracks.push_back({"Field", "", "", "field-old", 1});
        audio->tracks.push_back({"Field", "", "", "field", 2});
        object->SetActive(true);
    }
    // Running frames does not empty the pending shots here, so counts add up over a whole test.
    std::vector<std::string> Shots() const {
        std::vector<std::string> names;
        for (auto& s : audio->sfx()->pendingShots()) names.push_back(s.sound);
        return names;
    }

    Engine::World world{5};
    AudioAssistant* audio = nullptr;
};

// The fallback of -1 tells a stored 0.5 from a missing entry. The music player gets the user's
// volume times the maximum, 0.6 x 0.5 = 0.3, while sound effects get theirs unscaled.
TEST_F(AudioTest, MissingVolumesReadAsHalfAndAreStored) {
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(world.preferences().GetFloat("SFX Volume", -1), 0.5f);
    audio->ChangeSFXVolume(0.8f);
    EXPECT_FLOAT_EQ(audio->sfx()->volume, 0.8f);
    audio->ChangeMusicVolume(0.6f);
    EXPECT_FLOAT_EQ(audio->music()->volume, 0.6f * 0.5f) << "music is bounded by the project maximum";
}

// The window is kept per sound: the second "Match" is dropped, but "Chips/Pop" starts in the same
// frame, which gives 2.
TEST_F(AudioTest, TheSameSoundStartsAtMostOncePerWindow) {
    AudioAssistant::Shot("Match");
    AudioAssistant::Shot("Match");
    AudioAssistant::Shot("Chips/Pop");
    EXPECT_EQ(Shots().size(), 2u);
    world.RunFrames(2);  // 0.033 s > 0.02 s: the window is over.
    AudioAssistant::Shot("Match");
    EXPECT_EQ(Shots().size(), 3u);
}

// With the time scale at 0 the second shot would be dropped forever if the window were measured in
// game time.
TEST_F(AudioTest, TheWindowAlsoClosesWhileTheGameClockIsStopped) {
    world.clock().SetTimeScale(0);
    AudioAssistant::Shot("Match");
    world.RunFrames(2);
    AudioAssistant::Shot("Match");
    EXPECT_EQ(Shots().size(), 2u);
}

TEST_F(AudioTest, UnknownOrEmptySoundsPlayNothingAndFullNamesJoinPathAndName) {
    AudioAssistant::Shot("Pop");  // Its full name is "Chips/Pop".
    AudioAssistant::Shot("Silent");
    AudioAssistant::Shot("Nothing");
    EXPECT_TRUE(Shots().empty());
    EXPECT_NE(audio->GetSoundByName("Chips/Pop"), nullptr);
}

// The clip changes after the old track has faded out: 3 frames into the change "menu" is still
// loaded but quieter than 0.5 x 0.5 = 0.25, and "field" follows within the next 30 frames.
TEST_F(AudioTest, MusicCrossFadesToTheLastTrackOfThatName) {
    audio->PlayMusic("Menu");
    world.RunFrames(30);
    EXPECT_EQ(audio->music()->clip, "menu");
    EXPECT_TRUE(audio->music()->isPlaying());
    EXPECT_FLOAT_EQ(audio->music()->volume, 0.5f * 0.5f);
    audio->PlayMusic("Field");
    world.RunFrames(3);
    EXPECT_LT(audio->music()->volume, 0.25f) << "fading out";
    EXPECT_EQ(audio->music()->clip, "menu");
    world.RunFrames(30);
    EXPECT_EQ(audio->music()->clip, "field");
    EXPECT_EQ(audio->currentTrack, "Field");
    const int plays = audio->music()->playCount();
    audio->PlayMusic("Field");  // The same track: nothing changes.
    world.RunFrames(30);
    EXPECT_EQ(audio->music()->playCount(), plays);
}

TEST_F(AudioTest, AnUnknownTrackFadesToSilenceAndMuteIsStoredAtOnce) {
    audio->PlayMusic("Menu");
    world.RunFrames(30);
    audio->PlayMusic("Nope");
    world.RunFrames(30);
    EXPECT_FALSE(audio->music()->isPlaying());
    // The requested name is kept even though no such track exists.
    EXPECT_EQ(audio->currentTrack, "Nope");
    // Music has to be running again before the mute, or the silence checked below would prove
    // nothing.
    audio->PlayMusic("Menu");
    world.RunFrames(30);
    audio->MuteButton();
    EXPECT_EQ(world.preferences().GetInt("Mute"), 1);
    EXPECT_FALSE(world.preferences().HasPendingChanges()) << "saved at once";
    world.RunFrames(30);
    EXPECT_FALSE(audio->music()->isPlaying());
    audio->MuteButton();
    world.RunFrames(30);
    EXPECT_TRUE(audio->music()->isPlaying());
    EXPECT_EQ(audio->music()->clip, "menu");
}

// The vibration component is never called directly: playing a key on the content sound also
// reaches the vibration on the same object. "Landing" has a sound but no vibration, "Destroying"
// has both, and "Hit" has neither, which leaves two shots and one vibration.
TEST_F(AudioTest, ContentSoundsMapKeysAndVibrateOnlyForTheirOwnKeys) {
    auto* chip = Engine::GameObject::Create("Chip");
    chip->SetActive(false);
    auto* sound = chip->AddComponent<UI::ContentSound>();
    sound->clips = {{"Destroying", "Match"}, {"Landing", "Chips/Pop"}};
    auto* vibration = chip->AddComponent<UI::ContentVibration>();
    vibration->clips = {{"Destroying", 40}};
    chip->SetActive(true);
    sound->Play("Landing");
    EXPECT_EQ(UI::Vibration::requestCount(), 0);
    sound->Play("Destroying");
    EXPECT_EQ(UI::Vibration::requestCount(), 1);
    EXPECT_EQ(UI::Vibration::lastDuration(), 40);
    sound->Play("Hit");  // No such key.
    EXPECT_EQ(Shots().size(), 2u);
}

TEST_F(AudioTest, ContentSoundsCanStaySilentOutsideASession) {
    auto* chip = Engine::GameObject::Create("Chip");
    chip->SetActive(false);
    auto* sound = chip->AddComponent<UI::ContentSound>();
    sound->clips = {{"Destroying", "Match"}};
    sound->onlyDuringSession = true;
    chip->SetActive(true);
    sound->Play("Destroying");
    EXPECT_TRUE(Shots().empty());
    // An empty view is enough to count as a running session. No frame passes between the two
    // plays, so the silent first one must not have opened the repeat window for "Match".
    UI::UISources::current().session = [] {
        return std::optional<UI::UISources::SessionView>(UI::UISources::SessionView{});
    };
    sound->Play("Destroying");
    EXPECT_EQ(Shots().size(), 1u);
}

TEST_F(AudioTest, MuteButtonsShowWhetherTheMusicIsMutedWhoeverToggledIt) {
    // A picture button and a text button, as on the launch menu and the pause page.
    auto* speaker = Engine::GameObject::Create("Speaker");
    auto* picture = speaker->AddComponent<Engine::Sprite>();
    picture->image = "Speaker";
    auto* pictureView = speaker->AddComponent<UI::MuteButtonView>();
    pictureView->soundImage = "Speaker";
    pictureView->mutedImage = "SpeakerMuted";
    auto* button = Engine::GameObject::Create("Button");
    // The caption sits on a child of the button, while the sprite above shares its object with the
    // view; the view has to find both.
    auto* caption = Engine::GameObject::Create("Caption", button)->AddComponent<Engine::TextLabel>();
    auto* textView = button->AddComponent<UI::MuteButtonView>();
    textView->soundKey = "pause/music-on";
    textView->mutedKey = "pause/music-off";
    world.Frame();
    EXPECT_EQ(picture->image, "Speaker");
    EXPECT_EQ(caption->text, "pause/music-on") << "without phrases a key reads as itself";
    audio->MuteButton();
    world.Frame();
    EXPECT_EQ(picture->image, "SpeakerMuted");
    EXPECT_EQ(caption->text, "pause/music-off");
    audio->MuteButton();
    world.Frame();
    EXPECT_EQ(picture->image, "Speaker");
    EXPECT_EQ(caption->text, "pause/music-on");
    // A muted game shows muted buttons from their first frame.
    audio->MuteButton();
    auto* later = Engine::GameObject::Create("Later");
    auto* laterPicture = later->AddComponent<Engine::Sprite>();
    auto* laterView = later->AddComponent<UI::MuteButtonView>();
    laterView->soundImage = "Speaker";
    laterView->mutedImage = "SpeakerMuted";
    // Nothing is toggled after this view is made, so it must read the current mute state itself
    // and cannot wait for a change.
    world.Frame();
    EXPECT_EQ(laterPicture->image, "SpeakerMuted");
}

}  // namespace
