name: Projector/Multiply
blend: multiply
inputs: shadow texture, falloff texture
