# sources of src/characters
