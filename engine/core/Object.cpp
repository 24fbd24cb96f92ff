/*
 * An atomic counter numbers objects from 1; each also gets its own life token.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextInstanceId{1};
}

Object::Object()
    : _instanceId(g_nextInstanceId.fetch_add(1)), _life(std::make_shared<char>(0)) {}

Object::~Object() = default;

}  // namespace engine
