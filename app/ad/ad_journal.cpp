/*
 * Keeps the recorded names in one function-local list, built on first use and growing until taken.
 */
#include "app/ad/ad_journal.h"

#include <utility>

namespace {

std::vector<std::string>& journal() {
    static std::vector<std::string> calls;
    return calls;
}

}  // namespace

void recordAdCall(std::string_view method) {
    journal().emplace_back(method);
}

std::vector<std::string> takeAdJournal() {
    return std::exchange(journal(), {});
}
