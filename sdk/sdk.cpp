// Services layer.
