/*
 * Holds the eight routing graphs in a function-local static table built on the first call and kept
 * until the program ends. The position in the table is the routing index that RoutingDiagram
 * clamps to and RoutingSelector steps through. f(n) is shorthand for the leaf of filter n.
 */
#include "editor/RoutingTopology.h"

namespace routing {

namespace {
Node f(int number) {
    return Node::filterNode(number);
}
} // namespace

const std::array<Topology, 8>& topologies() {
    // The same graphs the filter routing sums: → serial, ‖ parallel (averaged).
    static const std::array<Topology, 8> all = {{
        {"Serial", Node::serial({f(1), f(2), f(3), f(4)})},
        {"Parallel", Node::parallel({f(1), f(2), f(3), f(4)})},
        {"Two Serial Pairs", Node::parallel({Node::serial({f(1), f(2)}), Node::serial({f(3), f(4)})})},
        {"Two Parallel Pairs", Node::serial({Node::parallel({f(1), f(2)}), Node::parallel({f(3), f(4)})})},
        {"Three Serial, One Parallel", Node::parallel({Node::serial({f(1), f(2), f(3)}), f(4)})},
        {"Three Parallel, Then One", Node::serial({Node::parallel({f(1), f(2), f(3)}), f(4)})},
        {"Serial Pair, Two Parallel", Node::parallel({Node::serial({f(1), f(2)}), f(3), f(4)})},
        {"Parallel Pair, Two Serial", Node::serial({Node::parallel({f(1), f(2)}), f(3), f(4)})},
    }};
    return all;
}

} // namespace routing
