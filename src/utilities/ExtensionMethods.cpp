/*
 * Out-of-line bodies of the edit distance and the hierarchy helpers, which keep no state between
 * calls. Both searches recurse through child transforms, but collecting tests a node before its
 * subtree, while the single-name search tests all direct children before descending.
 */
#include "utilities/ExtensionMethods.h"

#include "platform/core/GameObject.h"

namespace ExtensionMethods {

int Distance(std::string_view s, std::string_view t) {
    if (s.empty()) return static_cast<int>(t.size());
    if (t.empty()) return static_cast<int>(s.size());
    // Two rows of the classic table are enough.
    std::vector<int> previous(t.size() + 1), current(t.size() + 1);
    // Row for an empty prefix of s: reaching the first j bytes of t takes j insertions.
    for (size_t j = 0; j <= t.size(); ++j) previous[j] = static_cast<int>(j);
    for (size_t i = 1; i <= s.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (size_t j = 1; j <= t.size(); ++j) {
            const int cost = s[i - 1] == t[j - 1] ? 0 : 1;
            // Deletion, insertion, then substitution or match. For "cat" and "cut" at i = 2, j =
            // 2: min(1 + 1, 1 + 1, 0 + 1) = 1.
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
        }
        std::swap(previous, current);
    }
    // The final swap left the finished row in previous; current holds the older one.
    return previous[t.size()];
}

void Reset(engine::Transform* transform) {
    if (!transform) return;
    transform->SetLocalPosition(engine::Vector3::zero());
    transform->SetLocalScale(engine::Vector3::one());
    transform->SetLocalRotation(engine::Quaternion::identity());
}

namespace {
void Collect(engine::Transform* node, std::vector<engine::Transform*>& result,
             const std::function<bool(const std::string&)>& namePredicate) {
    if (namePredicate(node->name())) result.push_back(node);
    for (int i = 0; i < node->childCount(); ++i) Collect(node->GetChild(i), result, namePredicate);
}
}  // namespace

bool FindChildrenInHierarchy(engine::Transform* transform, std::vector<engine::Transform*>& result,
                             const std::function<bool(const std::string&)>& namePredicate) {
    // Cleared before the checks, so a failed call leaves no stale matches.
    result.clear();
    if (!transform || !namePredicate) return false;
    Collect(transform, result, namePredicate);
    return !result.empty();
}

engine::Transform* FindChildInHierarchy(engine::Transform* transform, std::string_view name) {
    if (!transform) return nullptr;
    const int count = transform->childCount();
    for (int i = 0; i < count; ++i)
        if (transform->GetChild(i)->name() == name) return transform->GetChild(i);
    // Not breadth-first overall: a deep match under child 0 beats a grandchild under child 1.
    for (int i = 0; i < count; ++i)
        if (engine::Transform* hit = FindChildInHierarchy(transform->GetChild(i), name)) return hit;
    return nullptr;
}

}  // namespace ExtensionMethods
