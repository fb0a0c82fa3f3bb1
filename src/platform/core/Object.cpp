/*
 * Gives each object the next id, counting from 1, and a handle pointing back at it, whose target
 * the destructor sets to null.
 */
#include "platform/core/Object.h"

namespace engine {

namespace {
int NextInstanceId() {
    static int next = 0;
    return ++next;
}
}  // namespace

Object::Object() : id_(NextInstanceId()), handle_(std::make_shared<Handle>(Handle{this})) {}

Object::Object(const Object&) : Object() {}

Object::~Object() { handle_->target = nullptr; }

detail::CloneContext*& detail::ActiveCloneContext() {
    static CloneContext* context = nullptr;
    return context;
}

}  // namespace engine
