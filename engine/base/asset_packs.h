#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng::assets {

/// Packs of assets that may come after the program has started: the browser fetches each one when it is
/// first asked for and writes its files into the assets folder. Where no fetcher is set (the desktop, a
/// phone, headless runs) every pack is always there.

/// Starts fetching a pack; says so through packArrived() once its files are in place. Called at most once
/// per pack name until resetPacks().
using PackFetcher = std::function<void(const std::string& pack)>;

/// Sets (or, empty, removes) the fetcher. Forgets which packs have come.
void setPackFetcher(PackFetcher fetcher);
/// Asks for a pack unless it is there or on its way.
void requestPack(std::string_view pack);
/// Whether a pack's files are in place.
bool packReady(std::string_view pack);
/// The fetcher's answer: the pack's files are in place (also for a pack that holds no files).
void packArrived(std::string_view pack);
/// Forgets every pack asked for and come (tests).
void resetPacks();

}  // namespace eng::assets
