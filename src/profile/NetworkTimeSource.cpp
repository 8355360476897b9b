/*
 * Runs a round of time requests through one client, driven by a small state machine. Start()
 * copies the server list and asks the first server that has not refused; Poll() then moves the
 * round on until a server answers or none is left. After that Poll() keeps giving the same
 * outcome, with the time advanced for an answer, until the next Start().
 */
#include "profile/NetworkTimeSource.h"

#include "engine/Log.h"
#include "profile/NetworkTimeServerList.h"

namespace Kestrov::Profile {

NetworkTimeSource::NetworkTimeSource(NetworkTimeClient::Options options) : client_(options) {}

void NetworkTimeSource::Start() {
    client_.Cancel();
    // A copy, so replacing the list during a round cannot shift the servers under `next_`;
    // refusals are still read from the live list.
    round_ = NetworkTimeServerList::Current().servers();
    next_ = 0;
    failures_.clear();
    stage_ = Stage::Asking;
    if (!AskNextServer()) {
        Engine::LogWarning(AllUnavailableMessage);
        stage_ = Stage::Failed;
    }
}

bool NetworkTimeSource::AskNextServer() {
    const auto& list = NetworkTimeServerList::Current();
    while (next_ < round_.size()) {
        // `next_` moves past the entry before it is tested, so no entry is tried twice in a round,
        // whether it was skipped or failed.
        const NetworkTimeServer& server = round_[next_++];
        if (list.IsRefused(server)) continue;
        client_.Start(server);
        return true;
    }
    return false;
}

TimeSourcePoll NetworkTimeSource::Poll() {
    switch (stage_) {
        case Stage::Idle:
            return {};
        case Stage::Answered:
            return Answered();
        case Stage::Failed:
            return {TimeSourcePoll::Status::Failed, std::nullopt};
        case Stage::Asking:
            break;
    }
    // A server that fails at once (nothing listens on its port) hands over to the next one
    // in the same frame; the loop ends when a server is still pending or the round is over.
    for (;;) {
        const NetworkTimePoll poll = client_.Poll();
        switch (poll.status) {
            case NetworkTimeStatus::Idle:
            case NetworkTimeStatus::Pending:
                return {};
            case NetworkTimeStatus::Answered:
                answer_ = poll.time;
                answeredBy_ = client_.server();
                stage_ = Stage::Answered;
                Engine::LogMessage(
                    "Network time from " + answeredBy_->ToString() + " (stratum " +
                    std::to_string(answer_->stratum) + ", round trip " +
                    std::to_string(
                        std::chrono::duration_cast<std::chrono::milliseconds>(answer_->roundTrip).count()) +
                    " ms)");
                return Answered();
            case NetworkTimeStatus::Refused:
                NetworkTimeServerList::Current().MarkRefused(client_.server());
                failures_.push_back(poll.reason + "; it is not asked again this run");
                Engine::LogWarning(failures_.back());
                // Leaves the switch, not the loop, so the next server is asked below.
                break;
            case NetworkTimeStatus::Failed:
                failures_.push_back(poll.reason);
                Engine::LogWarning(failures_.back());
                break;
        }
        if (!AskNextServer()) {
            Engine::LogWarning(AllUnavailableMessage);
            stage_ = Stage::Failed;
            return {TimeSourcePoll::Status::Failed, std::nullopt};
        }
    }
}

TimeSourcePoll NetworkTimeSource::Answered() const {
    // Measured on the steady clock, so a change of the device clock does not move the result:
    // 12:00:00 received 5 s ago gives 12:00:05.
    const auto sinceAnswer = std::chrono::steady_clock::now() - answer_->receivedAt;
    const auto now =
        answer_->utc + std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceAnswer);
    return {TimeSourcePoll::Status::Answered, DateTime::FromUnix(now)};
}

}  // namespace Kestrov::Profile
