// Registration of the scene's effect and sound node.
#include "match/ResNode.h"

#include <atomic>

namespace {
std::atomic<ResNode*> g_resNode{nullptr};
}

ResNode* ResNode::Instance() { return g_resNode.load(); }

ResNode::ResNode() { g_resNode = this; }

ResNode::~ResNode() {
  ResNode* self = this;
  // The pointer is cleared only if it still names this node, so destroying an older node leaves a
  // newer registration in place.
  g_resNode.compare_exchange_strong(self, nullptr);
}

void ResNode::Awake() { g_resNode = this; }

void ResNode::OnDestroy() {
  ResNode* self = this;
  g_resNode.compare_exchange_strong(self, nullptr);
}
