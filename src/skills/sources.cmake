# sources of src/skills
