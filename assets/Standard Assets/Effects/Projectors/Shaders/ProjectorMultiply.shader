name: ProjectorMultiply
purpose: darkens what lies below by the projected shadow, fading with distance
blend: multiply
inputs: shadow texture, falloff texture
