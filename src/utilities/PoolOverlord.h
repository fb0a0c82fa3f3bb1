#pragma once
// PoolOverlord: one process-wide recycling pool per run-time type for plain objects (not scene
// objects). Fetch hands out the oldest parked object of a type, or a new one.
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "utilities/TypeName.h"

namespace Pelkin::Utilities {

class PoolOverlord {
public:
    // The oldest parked T, else a new default-constructed T.
    template <class T>
    static std::unique_ptr<T> Fetch() {
        auto& pools = Pools();
        auto it = pools.find(typeid(T));
        if (it != pools.end() && !it->second.empty()) {
            Parked parked = std::move(it->second.front());
            it->second.pop_front();
            return std::unique_ptr<T>(static_cast<T*>(parked.Take()));
        }
        return std::make_unique<T>();
    }

    // Cleans the object with onCleanup and parks it under its run-time type. No onCleanup throws
    // std::invalid_argument "Must cleanup!". A clean-up that fails is logged and the object is
    // not parked (it is freed).
    template <class T>
    static void Recycle(std::unique_ptr<T> pooledObject, const std::function<void(std::type_identity_t<T>&)>& onCleanup) {
        if (!onCleanup) throw std::invalid_argument("Must cleanup!");
        if (!pooledObject) throw std::invalid_argument("Can't recycle NULL!");
        const std::type_index type = RuntimeType(*pooledObject);
        try {
            onCleanup(*pooledObject);
            Parked parked(std::move(pooledObject));
            Pools()[type].push_back(std::move(parked));
        } catch (const std::exception& e) {
            engine::Log::Error(
                fmt::format("(Pelkin) Failed to cleanup object of type {0}, error: {1}", TypeName(type), e.what()));
        } catch (...) {
            engine::Log::Error(
                fmt::format("(Pelkin) Failed to cleanup object of type {0}, error: {1}", TypeName(type), "unknown"));
        }
    }

    // Parked objects of exactly type T.
    template <class T>
    static size_t ParkedCount() {
        auto it = Pools().find(typeid(T));
        return it == Pools().end() ? 0 : it->second.size();
    }

private:
    // An owned object of any type, kept as its most-derived address so that Fetch of that type
    // gets it back.
    class Parked {
    public:
        template <class T>
        explicit Parked(std::unique_ptr<T> object) {
            if constexpr (std::is_polymorphic_v<T>) address_ = dynamic_cast<void*>(object.get());
            else address_ = object.get();
            original_ = object.release();
            destroy_ = [](void* p) { delete static_cast<T*>(p); };
        }
        Parked(Parked&& o) noexcept : address_(o.address_), original_(o.original_), destroy_(o.destroy_) {
            o.address_ = o.original_ = nullptr;
        }
        Parked& operator=(Parked&& o) noexcept {
            std::swap(address_, o.address_);
            std::swap(original_, o.original_);
            std::swap(destroy_, o.destroy_);
            return *this;
        }
        ~Parked() {
            if (original_) destroy_(original_);
        }
        void* Take() {
            void* a = address_;
            address_ = original_ = nullptr;
            return a;
        }

    private:
        void* address_ = nullptr;   // the most-derived object
        void* original_ = nullptr;  // as recycled, for freeing through its own type
        void (*destroy_)(void*) = nullptr;
    };

    template <class T>
    static std::type_index RuntimeType(const T& object) {
        if constexpr (std::is_polymorphic_v<T>) return typeid(object);
        else return typeid(T);
    }

    static std::unordered_map<std::type_index, std::deque<Parked>>& Pools();
};

}  // namespace Pelkin::Utilities
