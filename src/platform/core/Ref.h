#pragma once

#include <memory>
#include <type_traits>

// The life token every scene object carries. It reads false from the moment the object
// is destroyed; holders keep only a weak handle to it.
class LifeToken {
public:
    bool isAlive = true;
};

// A weak handle to a scene object (a GameObject or a Component). It tests false once the
// object is destroyed, so a holder can always ask whether it is still there.
template<typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : target(object) {
        if (object) {
            life = object->Life();
            token = life.lock().get();
        }
    }
    template<typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life(other.life), token(other.token), target(other.target) {}

    // Scene objects live on the main loop only, so a token that has not expired is still there to
    // read; asking expired() spares the two atomic counts a lock() costs on every use.
    bool IsAlive() const { return !life.expired() && token->isAlive; }
    explicit operator bool() const { return IsAlive(); }

    // Null once the object is gone.
    T* Get() const { return IsAlive() ? target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    void Reset() {
        life.reset();
        token = nullptr;
        target = nullptr;
    }
    // True when both name the same object, alive or not.
    bool operator==(const Ref& other) const {
        return target == other.target && !life.owner_before(other.life) && !other.life.owner_before(life);
    }

private:
    template<typename U> friend class Ref;

    std::weak_ptr<LifeToken> life;
    const LifeToken* token = nullptr;
    T* target = nullptr;
};
