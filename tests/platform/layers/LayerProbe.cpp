// A source of a platform layer that includes one header, LAYER_PROBE_HEADER:
// whether it compiles shows which headers the layer can reach.
#include LAYER_PROBE_HEADER
