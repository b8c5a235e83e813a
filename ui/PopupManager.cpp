// Floating text popups.
#include "ui/PopupManager.h"

#include <deque>
#include <mutex>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

using namespace engine;

namespace {
PopupManager* g_instance = nullptr;
std::mutex g_historyLock;
std::deque<std::string>& HistoryList() {
  static std::deque<std::string> h;
  return h;
}
}  // namespace

PopupManager::PopupManager() { g_instance = this; }
PopupManager::~PopupManager() {
  if (g_instance == this) g_instance = nullptr;
}
PopupManager* PopupManager::Instance() { return g_instance; }

void PopupManager::AddText(const std::string& content) {
  PostMain([content] {
    {
      std::lock_guard<std::mutex> g(g_historyLock);
      auto& h = HistoryList();
      h.push_back(content);
      while (h.size() > 64) h.pop_front();
    }
    Log::Info("popup: " + content);
    if (auto* pm = PopupManager::Instance()) pm->BuildPopup(content);
  });
}

std::vector<std::string> PopupManager::History() {
  std::lock_guard<std::mutex> g(g_historyLock);
  return {HistoryList().begin(), HistoryList().end()};
}

void PopupManager::ClearHistory() {
  std::lock_guard<std::mutex> g(g_historyLock);
  HistoryList().clear();
}

GameObject* PopupManager::BuildPopup(const std::string& content) {
  (void)content;
  return nullptr;
}

void PopupManager::FlyWithFadeOut(GameObject* node, Component* group) {
  (void)node;
  (void)group;
}

void PopupManager::FlyTo(Component* graphic) { (void)graphic; }

void PopupManager::OnDestroy() {
  if (g_instance == this) g_instance = nullptr;
}
