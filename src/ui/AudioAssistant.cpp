/*
 * Plays the music track and one-shot effects through two sound players on the same object, with
 * volumes and the mute setting kept in the world's preferences. Awake must run first, as it picks
 * the players and builds the names that sounds are looked up by. Music changes go through
 * CrossFade, which replaces any running fade; effects go through ShotSound, which drops repeats
 * listed in a shared buffer until a routine empties it.
 */
#include "ui/AudioAssistant.h"

#include <algorithm>

#include "engine/SoundPlayer.h"
#include "engine/World.h"
#include "level/Project.h"

namespace Kestrov::UI {

namespace {
// Names of the effects played lately. Kept in the world's state, so it is shared by all callers in
// that world rather than owned by one component.
struct MixBuffer {
    std::vector<std::string> names;
};
MixBuffer& Mix() { return Engine::World::Current().State<MixBuffer>(); }

constexpr const char* kMusicVolumeKey = "Music Volume";
constexpr const char* kSfxVolumeKey = "SFX Volume";
constexpr const char* kMuteKey = "Mute";
constexpr float kDefaultVolume = 0.5f;
}  // namespace

const std::vector<std::string>& AudioAssistant::mixBuffer() { return Mix().names; }

std::string AudioAssistant::FullName(const std::string& path, const std::string& name) {
    return path.empty() ? name : path + "/" + name;
}

void AudioAssistant::Awake() {
    // Players already on the object are reused in order, the first for music and the second for
    // effects; missing ones are added.
    auto players = gameObject()->GetComponents<Engine::SoundPlayer>();
    while (players.size() < 2) players.push_back(gameObject()->AddComponent<Engine::SoundPlayer>());
    music_ = players[0];
    sfx_ = players[1];
    music_->loop = true;
    // Read before ChangeMusicVolume below, which multiplies by it.
    if (Level::Project* project = Level::Project::main()) music_volume_max = project->music_volume_max;
    // Re-store both volumes, so a first run writes the defaults.
    ChangeMusicVolume(musicVolume());
    ChangeSFXVolume(sfxVolume());
    // GetSoundByName compares against this name, so path "UI" and name "Click" must be asked for
    // as "UI/Click". Tracks, by contrast, are looked up by their plain name.
    for (auto& sound : sounds) sound.fullName = FullName(sound.path, sound.name);
    for (auto& track : tracks) track.fullName = FullName(track.path, track.name);
    mute = Engine::World::Current().preferences().GetInt(kMuteKey, 0) == 1;
}

void AudioAssistant::Start() {}

void AudioAssistant::OnEnable() {
    // Routines stop when the object is deactivated; the mix buffer routine comes back with it.
    mixRoutine_ = StartRoutine(MixBufferRoutine());
}

float AudioAssistant::musicVolume() const {
    return Engine::World::Current().preferences().GetFloat(kMusicVolumeKey, kDefaultVolume);
}

float AudioAssistant::sfxVolume() const {
    return Engine::World::Current().preferences().GetFloat(kSfxVolumeKey, kDefaultVolume);
}

void AudioAssistant::ChangeMusicVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    Engine::World::Current().preferences().SetFloat(kMusicVolumeKey, volume);
    // The stored setting is scaled by the project's maximum: 0.5 with a maximum of 0.8 plays at
    // 0.4. While a fade is held the player is left alone, because the fade routine writes its
    // volume each frame and reads the new setting itself.
    if (music_ && !fade_) music_->volume = volume * music_volume_max;
}

void AudioAssistant::ChangeSFXVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    Engine::World::Current().preferences().SetFloat(kSfxVolumeKey, volume);
    if (sfx_) sfx_->volume = volume;
}

void AudioAssistant::MuteButton() {
    mute = !mute;
    auto& store = Engine::World::Current().preferences();
    store.SetInt(kMuteKey, mute ? 1 : 0);
    if (auto saved = store.Flush(); !saved) Engine::LogError("Mute setting not saved: " + saved.error());
    if (mute) {
        CrossFade(nullptr);
    } else {
        // Unmuting looks the remembered track up again; if no track has that name, the null
        // pointer leads to silence.
        const MusicTrack* track = nullptr;
        for (auto& t : tracks)
            if (t.name == currentTrack) track = &t;
        CrossFade(track);
    }
}

const AudioAssistant::Sound* AudioAssistant::GetSoundByName(const std::string& fullName) const {
    for (auto& sound : sounds)
        if (sound.fullName == fullName) return &sound;
    return nullptr;
}

void AudioAssistant::Shot(const std::string& clip) {
    if (AudioAssistant* audio = main()) audio->ShotSound(clip);
}

void AudioAssistant::ShotSound(const std::string& clip) {
    const Sound* sound = GetSoundByName(clip);
    if (!sound || sound->clips.empty() || !sfx_) return;
    auto& buffer = Mix().names;
    // A repeat is dropped, not delayed, so many equal requests at once sound as one. The buffer is
    // only touched after the sound is known to be playable.
    if (std::find(buffer.begin(), buffer.end(), clip) != buffer.end()) return;
    buffer.push_back(clip);
    auto& random = Engine::World::Current().random();
    const auto& file = sound->clips[random.Range(0, static_cast<int>(sound->clips.size()))];
    sfx_->PlayOneShot(file, 1);
}

Engine::Routine AudioAssistant::MixBufferRoutine() {
    float since = 0;
    const Engine::Clock& clock = Engine::World::Current().clock();
    for (;;) {
        co_await Engine::WaitFrame();
        since += clock.unscaledDeltaTime();
        // Unscaled time is used, so the game's time scale does not affect the clearing. All names
        // go at once: with a delay of 0.1, a sound added 0.08 into the interval can repeat about
        // 0.02 later.
        if (since > mixBufferClearDelay) {
            Mix().names.clear();
            since = 0;
        }
    }
}

void AudioAssistant::PlayMusic(const std::string& trackName) {
    if (trackName == currentTrack && !trackName.empty()) return;
    if (trackName.empty()) {
        if (currentTrack.empty()) return;
        CrossFade(nullptr);
        return;
    }
    // Stored before the fade, so a track requested while muted is remembered and MuteButton can
    // start it later.
    currentTrack = trackName;
    const MusicTrack* track = nullptr;
    for (auto& t : tracks)
        if (t.name == trackName) track = &t;  // The last match wins.
    CrossFade(track);
}

void AudioAssistant::CrossFade(const MusicTrack* track) {
    if (!isActiveAndEnabled()) return;
    // Two fades running together would both write the player's volume and clip, so the old one is
    // stopped first.
    if (fade_) StopRoutine(fade_);
    fade_ = StartRoutine(CrossFadeRoutine(track ? track->track : std::string()));
}

// The clip is taken by value because the routine outlives the call that starts it; a reference to
// CrossFade's temporary string would dangle after the first wait.
Engine::Routine AudioAssistant::CrossFadeRoutine(std::string clip) {
    const Engine::Clock& clock = Engine::World::Current().clock();
    Engine::SoundPlayer* player = music_.get();
    if (!player) co_return;
    if (!player->clip.empty() && player->isPlaying()) {
        for (float t = kFadeOutSeconds; t > 0; t -= clock.unscaledDeltaTime()) {
            // The player is fetched again after each wait, as it may have been destroyed in
            // between.
            if (!(player = music_.get())) co_return;
            // Halfway through, with a setting of 0.5 and a maximum of 1, this gives 0.5 * 0.5 * 1
            // = 0.25. Reading the setting every frame lets a volume change take effect during the
            // fade.
            player->volume = t / kFadeOutSeconds * musicVolume() * music_volume_max;
            co_await Engine::WaitFrame();
        }
    }
    if (!(player = music_.get())) co_return;
    player->clip = clip;
    // Mute is tested only after the fade-out, so muting still lets the old music die away before
    // the player stops.
    if (clip.empty() || mute) {
        player->Stop();
        player->volume = 0;
        co_return;
    }
    player->Play();
    for (float t = 0; t < kFadeInSeconds; t += clock.unscaledDeltaTime()) {
        if (!(player = music_.get())) co_return;
        player->volume = t / kFadeInSeconds * musicVolume() * music_volume_max;
        co_await Engine::WaitFrame();
    }
    // The loop's last step falls short of full volume, so the exact value is set here.
    if ((player = music_.get())) player->volume = musicVolume() * music_volume_max;
}

}  // namespace Kestrov::UI
