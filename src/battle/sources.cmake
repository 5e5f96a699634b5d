# sources of src/battle
