#pragma once

// What saving a coded-tree node writes: nothing (a node just made, or loaded
// and unchanged), an insert, an update, or the deletion of the node with
// everything below it.
enum class NodeState : short { None = 0, Loaded = 1, New = 2, Changed = 3, Deleted = 4 };
