// Generic single-instance base for behaviours that are made on first use. The game's managers
// don't use it (they exist in the scene from the start); it serves tools and debug scenes.
#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"

// Keeps one shared T for each type. Instance() returns the cached pointer and, until a T has been
// generated, first runs SetGenerate_Func(), which adopts a T already in the scene or creates an
// object to carry a new one. The static members exist separately for each T, and OnDestroy drops
// the pointer when the registered object goes.
template <class T>
class Singleton : public Cloneable<T> {
public:
    static T* Instance() {
        if (!isSingletonLoaded) {
            Log(std::string("[Singleton] : ") + Name() + " 접근, 아직 생성되지 않은 싱글턴에 접근하였습니다.");
            SetGenerate_Func();
        }
        return _Instance;
    }

    static bool SetGenerate_Func() {
        if (applicationIsQuitting)
            LogWarning(std::string("[Singleton]") + Name() + "은(는) 파괴되었습니다.");
        std::lock_guard<std::mutex> guard(_lock);
        if (_Instance) return false;
        std::vector<T*> found;
        // The search descends from the scene roots through their children, so a T on a nested
        // object is found too.
        for (const auto& root : Engine::Current().scene().roots()) Collect(root.get(), found);
        if (found.size() > 1) {
            LogBug(std::string(Name()) + " 싱글턴이 이미 존재합니다.");
            return false;
        }
        if (found.size() == 1) {
            _Instance = found[0];
            return false;
        }
        // Set before AddComponent, so an Instance() call made while T is being added returns the
        // still null pointer instead of coming back here and locking the non-recursive mutex
        // again.
        isSingletonLoaded = true;
        SceneObject* object = Engine::Current().scene().Create(std::string("(singleton)") + Name());
        _Instance = object->AddComponent<T>();
        Log(std::string("[Singleton]") + Name() + " 생성, 객체이름은 " + object->name());
        return true;
    }

    void OnDestroy() override {
        applicationIsQuitting = true;
        // Destroying a duplicate leaves the registered instance in place.
        if (_Instance == this) _Instance = nullptr;
    }

    static void ResetForTests() {
        _Instance = nullptr;
        isSingletonLoaded = applicationIsQuitting = false;
    }

private:
    static const char* Name() {
        static const std::string name = [] {
            int status = 0;
            char* readable = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
            std::string out = status == 0 && readable ? readable : typeid(T).name();
            // The demangler allocates its result with malloc, so it is released here; free accepts
            // null.
            std::free(readable);
            return out;
        }();
        return name.c_str();
    }
    static void Collect(SceneObject* o, std::vector<T*>& out) {
        if (T* t = o->GetComponent<T>()) out.push_back(t);
        for (int i = 0; i < o->childCount(); ++i) Collect(o->GetChild(i), out);
    }

    static inline T* _Instance = nullptr;
    static inline bool isSingletonLoaded = false;
    static inline bool applicationIsQuitting = false;
    static inline std::mutex _lock;
};
