#pragma once
// Named notifications delivered synchronously to observers in the order they
// registered. An observer removed while a notification is being delivered is
// not called afterwards.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();
    static void destroyInstance();

    // `object` filters: when not null, only posts with that object reach the observer.
    void addObserver(void* target, Callback callback, const std::string& name, Ref* object = nullptr);
    void removeObserver(void* target, const std::string& name);
    // Returns how many observations were removed.
    int removeAllObservers(void* target);
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t getObserverCount() const;

private:
    struct Observer {
        void* target;
        Callback callback;
        std::string name;
        Ref* object;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> _observers;
    int _posting = 0;
    void compact();
};

}  // namespace engine
