#pragma once

#include <type_traits>
#include <utility>

#include "engine/core/Ref.h"

// The one long-lived object of a game service T: `class T : public engine::Ref (or a node),
// public LuSingleton<T>`, befriending LuSingleton<T> when its constructor or init is not public.
// The object is made on first use and kept for the life of the process unless destroyInstance
// lets it go. Main thread.
template <typename T>
class LuSingleton {
public:
    // Made and remembered before its init (when T has one) runs, so that the singletons init
    // brings up can already reach this one through getInstance.
    static T* getInstance() {
        static_assert(std::is_base_of_v<engine::Ref, T>, "a singleton is reference counted");
        if (!_instance) {
            _instance = new T();
            _instance->retain();
            if constexpr (requires(T & object) { object.init(); })
                _instance->init();
        }
        return _instance;
    }

    // Forgotten before it is released: whatever its destructor reaches finds no dying object
    // here. Others holding it keep it alive; the next getInstance makes a new one.
    static void destroyInstance() {
        if (T* instance = std::exchange(_instance, nullptr))
            instance->release();
    }

protected:
    LuSingleton() = default;
    ~LuSingleton() = default;

private:
    // A plain pointer: the object outlives the static destructors that run at exit.
    inline static T* _instance = nullptr;
};
