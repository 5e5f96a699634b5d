# sources of src/scene
