// The eight filter routings as signal graphs the editor draws: one record per routing, each a tree of
// serial and parallel groups over the four filters, with the name the editor shows for it.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace routing {

// A node: a filter (1…4), or a serial or parallel group of nodes.
struct Node {
    enum class Kind { Filter, Serial, Parallel };
    Kind kind = Kind::Filter;
    int filter = 0;
    std::vector<Node> children;

    static Node filterNode(int number) { return {Kind::Filter, number, {}}; }
    static Node serial(std::vector<Node> nodes) { return {Kind::Serial, 0, std::move(nodes)}; }
    static Node parallel(std::vector<Node> nodes) { return {Kind::Parallel, 0, std::move(nodes)}; }
};

struct Topology {
    std::string_view name;
    Node graph;
};

// Indexed by the "Routing" parameter's value.
const std::array<Topology, 8>& topologies();

} // namespace routing
