// Map routes: riding routes in OSRM's shape and generated XYZ tiles.
#include "MapTiles.h"
#include "RidingRoute.h"
#include "ServiceCore.h"

#include <cstdio>
#include <optional>

namespace service {

// Each call appends a method, a path and a handler to the routes list. The handlers below take the
// rest of req.path after their own prefix themselves.
void LocalService::Impl::addMapRoutes() {
    auto route = [this](const char* method, const char* path, Handler handler) {
        routes.push_back({method, path, std::move(handler)});
    };
    route("GET", "/route/v1/bicycle/", [](const httplib::Request& req, httplib::Response& res) {
        geo::RouteQuery query;
        // The coordinates are the text after the prefix. For example
        // "/route/v1/bicycle/116.3,39.9;116.4,39.95.json" gives "116.3,39.9;116.4,39.95.json", and
        // the check below drops the ".json". A string that is exactly ".json" stays as it is,
        // because it needs more than five characters.
        query.coordinates = req.path.substr(std::string("/route/v1/bicycle/").size());
        if (query.coordinates.size() > 5 &&
            query.coordinates.substr(query.coordinates.size() - 5) == ".json")
            query.coordinates.resize(query.coordinates.size() - 5);
        query.geometries = req.get_param_value("geometries");
        query.overview = req.get_param_value("overview");
        query.steps = req.get_param_value("steps");
        int status = 200;
        // ridingRouteReply writes the HTTP status through its second argument, and the route
        // passes that status straight on. It starts at 200.
        std::string body = geo::ridingRouteReply(query, status);
        res.status = status;
        res.set_content(body, "application/json");
    });
    // "/tiles/{z}/{x}/{y}.png"
    route("GET", "/tiles/", [](const httplib::Request& req, httplib::Response& res) {
        const std::string rest = req.path.substr(std::string("/tiles/").size());
        int z = -1, x = -1, y = -1;
        char tail[8] = {0};
        int consumed = 0;
        std::optional<std::string> png;
        // "%n" is not counted in sscanf's return, so 4 means z, x, y and the letters all matched.
        // The letters are at most 4 and fit in tail. consumed must equal the whole length, so
        // "3/4/5.png/" is refused, and so is "3/4/5.pngx", because its letters are "pngx".
        // Negative numbers parse here and are turned away by renderTile.
        if (std::sscanf(rest.c_str(), "%d/%d/%d.%4[a-z]%n", &z, &x, &y, tail, &consumed) == 4 &&
            std::string(tail) == "png" && consumed == int(rest.size()))
            png = tiles::renderTile(z, x, y);
        if (!png) {
            res.status = 404;
            res.set_content("no such tile", "text/plain");
            return;
        }
        res.set_header("Cache-Control", "max-age=86400");
        res.set_content(*png, "image/png");
    });
}

}  // namespace service
