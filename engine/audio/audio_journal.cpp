/*
 * Keeps recorded audio calls in one process-wide queue, oldest first, until a take empties it.
 */
#include "engine/audio/audio_journal.h"

#include <deque>
#include <iterator>

namespace eng {
namespace {
std::deque<AudioCall>& journal() {
    static std::deque<AudioCall> calls;
    return calls;
}
}  // namespace

void recordAudioCall(AudioCall call) {
    auto& calls = journal();
    calls.push_back(std::move(call));
    while (calls.size() > kAudioJournalLimit) calls.pop_front();
}

std::vector<AudioCall> takeAudioJournal() {
    auto& calls = journal();
    // Moves the strings out; the clear below then drops the emptied entries.
    std::vector<AudioCall> out(std::make_move_iterator(calls.begin()), std::make_move_iterator(calls.end()));
    calls.clear();
    return out;
}

}  // namespace eng
