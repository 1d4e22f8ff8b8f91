// Game layer.
