/*
 * Plays the sounds that a world's sound players ask for through SDL_mixer. Update runs repeatedly:
 * it starts queued one-shots on free channels, gives each looping player a reserved channel while
 * they last, and stops the loops of players that are gone. Chunk loads and caches the samples, and
 * Record reports what was started. If the audio device cannot be opened, `open_` stays false and
 * nothing is played.
 */
#include "frontend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <set>

#include "engine/Log.h"
#include "engine/SoundPlayer.h"
#include "engine/World.h"

namespace Kestrov::FrontEnd {

namespace {
int ToMixVolume(float volume) {
    // Adding 0.5 makes the cast round to nearest: 0.7 of 128 is 89.6, which gives 90 rather than
    // 89.
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

SdlAudio::SdlAudio(std::filesystem::path soundFolder) : soundFolder_(std::move(soundFolder)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Engine::LogWarning(std::string("No sound: ") + SDL_GetError());
        return;
    }
    // 22.05 kHz stereo, 512-sample buffers (about 23 ms of latency).
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 512) != 0) {
        Engine::LogWarning(std::string("No sound: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(24);
    // Reserved channels are skipped when SDL_mixer picks a free channel itself, so one-shots
    // cannot take a loop's channel.
    Mix_ReserveChannels(kLoopChannels);
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Playback stops before the chunks are freed, and they are freed before the device closes.
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Chunk(const std::string& name) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second;
    const std::string file = (soundFolder_ / (name + ".wav")).string();
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) Engine::LogWarning("Sound \"" + name + "\" not played: " + file + ": " + Mix_GetError());
    // A failed load is cached as null too, so it is warned about once and the file is not tried
    // again.
    chunks_[name] = chunk;
    return chunk;
}

void SdlAudio::Update(Engine::World& world) {
    Engine::WorldScope scope(world);
    const auto players = Engine::SoundPlayer::all();
    std::set<const Engine::SoundPlayer*> present;
    for (Engine::SoundPlayer* player : players) {
        present.insert(player);
        for (auto& shot : player->TakeShots()) {
            if (!open_) continue;
            if (Mix_Chunk* chunk = Chunk(shot.sound)) {
                const int channel = Mix_PlayChannel(-1, chunk, 0);
                if (channel >= 0) {
                    Mix_Volume(channel, ToMixVolume(player->volume * shot.volume));
                    ++started_[shot.sound];
                }
            }
        }
        if (!open_ || (!player->loop && player->clip.empty())) continue;
        if (!player->loop) continue;
        // The entry keeps its channel while the player exists, even when it is silent.
        Loop& loop = loops_[player];
        if (loop.channel < 0) {
            std::set<int> used;
            // Entries still without a channel add a negative number, which the search from 0 never
            // meets.
            for (auto& [p, l] : loops_) used.insert(l.channel);
            for (int c = 0; c < kLoopChannels; ++c)
                if (!used.count(c)) {
                    loop.channel = c;
                    break;
                }
            if (loop.channel < 0) continue;  // More looping players than reserved channels.
        }
        const bool wantPlaying = player->isPlaying() && !player->clip.empty();
        // A changed play count restarts the loop even when the clip is the same.
        if (wantPlaying &&
            (!loop.playing || loop.clip != player->clip || loop.playCount != player->playCount())) {
            Mix_Chunk* chunk = Chunk(player->clip);
            loop.playing = chunk && Mix_PlayChannel(loop.channel, chunk, -1) >= 0;
            // Halting here keeps the previous clip from sounding on when the new one cannot start;
            // the start is tried again at the next update.
            if (!loop.playing) Mix_HaltChannel(loop.channel);
        } else if (!wantPlaying && loop.playing) {
            Mix_HaltChannel(loop.channel);
            loop.playing = false;
        }
        loop.clip = player->clip;
        loop.playCount = player->playCount();
        Mix_Volume(loop.channel, ToMixVolume(player->volume));
    }
    // Players that went away stop their loops.
    for (auto it = loops_.begin(); it != loops_.end();) {
        // The pointer serves only as a key here, as the player may no longer exist.
        if (!present.count(it->first)) {
            if (open_ && it->second.channel >= 0) Mix_HaltChannel(it->second.channel);
            it = loops_.erase(it);
        } else {
            ++it;
        }
    }
}

// Answers "music" with the clips now looping and "sounds" with start counts such as "pop:3 win:1".
// Both give "none" when there is nothing to list, while any other request gives an empty string.
std::string SdlAudio::Record(const std::string& what) const {
    if (what == "music") {
        std::string playing;
        for (auto& [player, loop] : loops_)
            if (loop.playing) playing += (playing.empty() ? "" : " ") + loop.clip;
        return playing.empty() ? "none" : playing;
    }
    if (what != "sounds") return "";
    std::string text;
    for (auto& [name, count] : started_)
        text += (text.empty() ? "" : " ") + name + ":" + std::to_string(count);
    return text.empty() ? "none" : text;
}

}  // namespace Kestrov::FrontEnd
