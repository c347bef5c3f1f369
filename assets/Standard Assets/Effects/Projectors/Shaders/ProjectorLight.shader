name: Projector/Light
blend: add
inputs: cookie texture, falloff texture, colour
