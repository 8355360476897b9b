#pragma once
// The game's one audio component: music tracks with a short cross-fade and sound effects with a
// de-duplication window (the same sound starts at most once per 0.02 s), with the volumes and mute
// kept in the preference store ("Music Volume", "SFX Volume" floats, 0.5 when missing; "Mute" 1/0).
// It drives two sound players on its object (the first plays music, the second effects); the front
// end turns them into sound.

#include <string>
#include <vector>

#include "engine/Life.h"
#include "engine/Routine.h"
#include "kit/ComponentAssistant.h"

namespace Kestrov::Engine {
class SoundPlayer;
}

namespace Kestrov::UI {

class AudioAssistant : public Kit::ComponentAssistant<AudioAssistant> {
    KESTROV_COMPONENT(AudioAssistant)
public:
    struct MusicTrack {
        std::string name;
        std::string path;
        std::string fullName;
        std::string track;  // Sound file under content/sounds (no extension); empty = missing.
        int id = 0;
    };
    struct Sound {
        std::string name;
        std::string path;
        std::string fullName;
        std::vector<std::string> clips;  // Sound files; one is picked at random per shot.
        int id = 0;
    };

    // Seconds of real time a played sound name blocks the same name (default 0.02).
    static constexpr float mixBufferClearDelay = 0.02f;
    // Cross-fade: fade out over 0.1 s, fade in over 0.3 s (real seconds).
    static constexpr float kFadeOutSeconds = 0.1f;
    static constexpr float kFadeInSeconds = 0.3f;

    std::vector<MusicTrack> tracks;
    std::vector<Sound> sounds;
    bool mute = false;
    bool quiet_mode = false;
    std::string currentTrack;
    // The upper bound of the music volume (0..1); taken from the project settings when they exist.
    float music_volume_max = 0.4f;

    void PlayMusic(const std::string& trackName);
    // Plays the sound whose full name is `clip` on the current world's audio component.
    static void Shot(const std::string& clip);
    const Sound* GetSoundByName(const std::string& fullName) const;

    float musicVolume() const;
    float sfxVolume() const;
    void ChangeMusicVolume(float volume);
    void ChangeSFXVolume(float volume);
    void MuteButton();

    Engine::SoundPlayer* music() const { return music_.get(); }
    Engine::SoundPlayer* sfx() const { return sfx_.get(); }
    // The names played within the current window.
    static const std::vector<std::string>& mixBuffer();

    // The full name of a sound: "<path>/<name>", or the name alone without a path.
    static std::string FullName(const std::string& path, const std::string& name);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    void ShotSound(const std::string& clip);
    void ApplyVolumes();
    void CrossFade(const MusicTrack* track);
    Engine::Routine CrossFadeRoutine(std::string clip);
    Engine::Routine MixBufferRoutine();

    Engine::WeakRef<Engine::SoundPlayer> music_;
    Engine::WeakRef<Engine::SoundPlayer> sfx_;
    Engine::RoutineHandle fade_;
    Engine::RoutineHandle mixRoutine_;
};

}  // namespace Kestrov::UI
