#pragma once

#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <spdlog/spdlog.h>

#include "standin/ApiRequest.h"
#include "standin/HttpReply.h"

namespace standin {

// The handler table of one HTTP API whose replies are wrapped in the envelope `Envelope`
// (MotionData or ZumiroData). Paths are registered by the family files of the API; a path
// ending in "/" also serves that path followed by one id segment, handed over as pathId.
// Routes may be added while the server runs: the table is read by the handler threads.
template<typename Envelope> class ApiRouter {
public:
    using Handler = std::function<Envelope(const ApiRequest&)>;
    // For the few paths whose reply is not the envelope (a plain text, say).
    using RawHandler = std::function<HttpReply(const ApiRequest&)>;

    // Replaces an earlier handler of the same method and path.
    void Add(const std::string& method, const std::string& path, Handler handler) {
        Store(method, path, std::move(handler));
    }
    void AddRaw(const std::string& method, const std::string& path, RawHandler handler) {
        Store(method, path, std::move(handler));
    }

    // Every route as "METHOD path", by path; a path ending in "/" also takes an id after it.
    std::vector<std::string> Listed() const {
        std::shared_lock lock(mutex);
        std::vector<std::string> listed;
        for (const auto& [path, methods] : routes)
            for (const auto& method : methods)
                listed.push_back(method.first + " " + path);
        return listed;
    }

    // The handler a family registered for exactly that method and path; none when there is none
    // (or it is a raw one). Lets a later family take some requests of a path and hand the rest on.
    Handler Find(const std::string& method, const std::string& path) const {
        std::shared_lock lock(mutex);
        auto route = routes.find(path);
        if (route == routes.end() || !route->second.contains(method))
            return {};
        const Handler* handler = std::get_if<Handler>(&route->second.at(method));
        return handler ? *handler : Handler{};
    }

    bool Has(const std::string& path) const {
        std::shared_lock lock(mutex);
        return FindPath(path).first != routes.end();
    }

    // Unknown paths get the envelope's 404, a known path asked with another method a 405
    // naming the methods it takes, and a handler that throws the envelope's failure reply.
    HttpReply Serve(ApiRequest request) const {
        if (request.IsTooDeep())
            return HttpReply::Text(HTTP_BAD_REQUEST, "the body nests too deep");
        Entry entry;
        {
            std::shared_lock lock(mutex);
            auto [route, id] = FindPath(request.path);
            if (route == routes.end())
                return Envelope::ForUnknownPath(request.path);
            auto method = route->second.find(request.method);
            if (method == route->second.end())
                return MethodNotAllowed(route->second);
            entry = method->second;
            request.pathId = std::move(id);
        }
        try {
            if (const Handler* handler = std::get_if<Handler>(&entry))
                return (*handler)(request).ToHttp();
            return std::get<RawHandler>(entry)(request);
        } catch (const std::exception& e) {
            spdlog::error("standin: handler of {} {} failed: {}", request.method, request.path, e.what());
            return Envelope::ForHandlerFailure(e.what());
        }
    }

private:
    static constexpr int HTTP_BAD_REQUEST = 400;

    using Entry = std::variant<Handler, RawHandler>;
    using Methods = std::map<std::string, Entry>;
    using Routes = std::map<std::string, Methods>;

    void Store(const std::string& method, const std::string& path, Entry entry) {
        std::unique_lock lock(mutex);
        routes[path][method] = std::move(entry);
    }

    // The route of a path and the id it carries: the exact path first, else the route
    // ending in "/" that the path extends by one segment.
    std::pair<typename Routes::const_iterator, std::string> FindPath(const std::string& path) const {
        if (auto exact = routes.find(path); exact != routes.end())
            return {exact, ""};
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash + 1 == path.size())
            return {routes.end(), ""};
        auto withId = routes.find(path.substr(0, slash + 1));
        if (withId == routes.end())
            return {routes.end(), ""};
        return {withId, path.substr(slash + 1)};
    }

    static HttpReply MethodNotAllowed(const Methods& methods) {
        std::string allowed;
        for (const auto& [name, entry] : methods)
            allowed += (allowed.empty() ? "" : ", ") + name;
        HttpReply reply;
        reply.status = 405;
        reply.contentType = "text/plain";
        reply.body = "method not allowed";
        reply.headers.emplace_back("Allow", allowed);
        return reply;
    }

    mutable std::shared_mutex mutex;
    Routes routes;
};

} // namespace standin
