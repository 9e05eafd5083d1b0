// Keeps the core library non-empty while its folders fill up.
namespace qv { int coreAnchor() { return 0; } }
